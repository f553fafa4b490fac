/*
 * Checks the path helpers that normalise still paths, find a thumbnail's full-resolution copy in a
 * Full folder beside it, and list which of a set of stills exist on disk.
 */
#include "stills/pictures/StillPaths.h"

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace StillPixels;

TEST(StillPaths, StandardizedPathsTrimAndResolveDotSegments) {
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {" \n\t", ""},
        {"/a/b/c.jpg", "/a/b/c.jpg"},
        {"  /a/b/c.jpg\n", "/a/b/c.jpg"},
        {"/a/./b/../c.jpg", "/a/c.jpg"},
        {"/a//b/", "/a/b"},
        {"/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(standardizedPath(c.path), c.expected) << c.path;
    // A relative path is made absolute against the current directory once its dot segments fold.
    EXPECT_EQ(standardizedPath("x/../y.jpg"), (fs::current_path() / "y.jpg").string());
}

TEST(StillPaths, FullResolutionCopyLivesInFullBesideTheThumbnail) {
    // Full is inserted between the thumbnail's folder and its file name. Blank and root paths have
    // no file name and give nullopt.
    EXPECT_EQ(fullStillURL(" /c/Thumbnails/run/s1.jpg \n"), fs::path("/c/Thumbnails/run/Full/s1.jpg"));
    EXPECT_EQ(fullStillURL("s1.jpg"), fs::path("Full/s1.jpg"));
    EXPECT_EQ(fullStillURL(""), std::nullopt);
    EXPECT_EQ(fullStillURL("   "), std::nullopt);
    EXPECT_EQ(fullStillURL("/"), std::nullopt);
}

TEST(StillPaths, ExistingFilesAreListedOnceFullCopyFirst) {
    test::TempDir dir;
    const fs::path thumb = test::writeTextFile(dir.path() / "run/a.jpg", "a");
    const fs::path full = test::writeTextFile(dir.path() / "run/Full/a.jpg", "A");
    const fs::path onlyFull = test::writeTextFile(dir.path() / "run/Full/b.jpg", "B");
    const std::vector<std::string> paths = {
        thumb.string(),
        thumb.string() + " ",                       // the same still again, with a trailing blank
        (dir.path() / "run/../run/a.jpg").string(), // and once more through ".."
        (dir.path() / "run/b.jpg").string(),        // thumbnail gone, full copy left
        (dir.path() / "run/missing.jpg").string(),
        "   ",
    };
    // Three spellings of a.jpg collapse to one entry, with its full copy ahead of the thumbnail.
    // b.jpg appears only through its full copy, and missing or blank paths are dropped.
    EXPECT_EQ(existingFileURLs(paths), (std::vector<fs::path>{full, thumb, onlyFull}));
}

} // namespace
} // namespace quillmark
