/*
 * Exercises the static helpers of WallPreview: the message shown when stills are missing, the list
 * of still files found on disk along with their copies in a "Full" subfolder, and the choice of
 * clips whose measured size counts as full resolution for a master size. Every test writes real
 * files into a temporary directory and passes paths as strings, mixing in blank, padded,
 * duplicated and missing entries so that the filtering is checked along with the normal path.
 */
#include "stills/WallPreview.h"

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// The "never made" text is used when every entry is blank, whitespace included, or the list is
// empty. A single non-blank entry switches to the "gone" text, even when it has a leading space
// and names no file on disk.
TEST(WallPreview, MissingStillsMessageTellsNeverMadeFromGone) {
    const std::string never = "No stills on disk yet. Generate stills or Run pack first.";
    const std::string gone = "Those stills are no longer on disk.";
    EXPECT_EQ(WallPreview::missingStillsMessage({}), never);
    EXPECT_EQ(WallPreview::missingStillsMessage({"", "  ", "\n"}), never);
    EXPECT_EQ(WallPreview::missingStillsMessage({"", " /gone/a.jpg"}), gone);
}

TEST(WallPreview, StillFilesListEachThumbnailAndItsFullCopyOnce) {
    test::TempDir dir;
    const fs::path thumb = test::writeTextFile(dir.path() / "a.jpg", "a");
    const fs::path full = test::writeTextFile(dir.path() / "Full/a.jpg", "A");
    const fs::path onlyFull = test::writeTextFile(dir.path() / "Full/b.jpg", "B");
    const fs::path onlyThumb = test::writeTextFile(dir.path() / "c.jpg", "c");
    // The input order is the thumbnail with a trailing newline, b.jpg (which exists only under
    // Full), a blank, the thumbnail again, c.jpg, and a missing file. The expected list puts the
    // thumbnail first with its Full copy right after it, then Full/b.jpg on its own, then c.jpg.
    // The padded duplicate, the blank and the missing path add nothing.
    const auto files = WallPreview::stillFiles({thumb.string() + "\n", (dir.path() / "b.jpg").string(), "",
                                                thumb.string(), onlyThumb.string(), "/nowhere/d.jpg"});
    EXPECT_EQ(files, (std::vector<fs::path>{thumb, full, onlyFull, onlyThumb}));
    EXPECT_TRUE(WallPreview::stillFiles({"", "/nowhere/x.jpg"}).empty());
}

TEST(WallPreview, FullResolutionVideosMatchTheMasterSize) {
    test::TempDir dir;
    const fs::path big = test::writeTextFile(dir.path() / "big.mp4", "v");
    const fs::path small = test::writeTextFile(dir.path() / "small.mp4", "v");
    const fs::path smallFull = test::writeTextFile(dir.path() / "Full/small.mp4", "v");
    const fs::path phone = test::writeTextFile(dir.path() / "phone.mp4", "v");
    const fs::path unmeasured = test::writeTextFile(dir.path() / "unmeasured.mp4", "v");
    const fs::path gone = dir.path() / "gone.mp4";
    StillPixels::VideoSizeTable sizes = {
        {big.string(), {1920, 1080}},   {small.string(), {1280, 720}}, {smallFull.string(), {1920, 1080}},
        {phone.string(), {1080, 1920}}, // a rotated phone clip, longer against longer
        {gone.string(), {1920, 1080}},
    };
    // The expected result is big, smallFull and phone. The padded big repeats big once trimmed.
    // The 1280 x 720 small is replaced by its Full copy measured at 1920 x 1080. The portrait
    // phone clip matches because long side is compared with long side. The unmeasured clip has no
    // entry in the table, and gone has a size but no file.
    const std::vector<std::string> clips = {big.string(),
                                            " " + big.string(),
                                            small.string(),
                                            phone.string(),
                                            unmeasured.string(),
                                            gone.string(),
                                            ""};

    EXPECT_EQ(WallPreview::fullResolutionVideos(clips, 1920, 1080, sizes),
              (std::vector<fs::path>{big, smallFull, phone}));

    // Without its full copy the 1280 x 720 clip is not master-sized.
    sizes.erase(smallFull.string());
    fs::remove(smallFull);
    EXPECT_EQ(WallPreview::fullResolutionVideos({small.string()}, 1920, 1080, sizes),
              std::vector<fs::path>{});

    // With an unknown master any clip longer than 720 px counts.
    sizes[small.string()] = {1280, 720};
    sizes[unmeasured.string()] = {720, 404};
    // With a 0 x 0 master, 1280 is longer than 720 and counts, while 720 x 404 is not longer and
    // is dropped.
    EXPECT_EQ(WallPreview::fullResolutionVideos({small.string(), unmeasured.string()}, 0, 0, sizes),
              std::vector<fs::path>{small});

    // A size of 1 px is never full resolution.
    sizes[big.string()] = {1, 1};
    // Even against an unknown master, a 1 x 1 measurement yields nothing.
    EXPECT_EQ(WallPreview::fullResolutionVideos({big.string()}, 0, 0, sizes), std::vector<fs::path>{});
}

} // namespace
} // namespace quillmark
