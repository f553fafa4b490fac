/*
 * Tests visitVisibleEntries. It walks a folder tree and calls a visitor for each entry whose name
 * does not start with a dot. It skips hidden folders with everything inside them, does not follow
 * directory symlinks, and stops when the visitor returns false.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/VisibleEntries.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// The visited paths relative to the root, sorted.
std::vector<std::string> visited(const fs::path& root, std::size_t stopAfter = 1000) {
    std::vector<std::string> names;
    visitVisibleEntries(root, [&](const fs::directory_entry& entry) {
        // Paths are made relative to the root so the expectations do not depend on where the
        // temporary folder lives.
        names.push_back(entry.path().lexically_relative(root).string());
        // Returns false once stopAfter names are collected, which asks the walk to end.
        return names.size() < stopAfter;
    });
    // Sorting removes any dependence on the order of directory iteration.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VisibleEntries, LeavesOutHiddenNamesAndAllInsideHiddenFolders) {
    test::TempDir dir;
    const fs::path root = dir.path() / "root";
    test::writeTextFile(root / "a.txt", "a");
    test::writeTextFile(root / ".hidden.txt", "h");
    test::writeTextFile(root / "inner" / "b.txt", "b");
    test::writeTextFile(root / "inner" / ".cache" / "c.txt", "c");
    test::writeTextFile(root / ".trash" / "d.txt", "d");
    // e.txt lies outside root and can be reached only through the link.
    test::writeTextFile(dir.path() / "elsewhere" / "e.txt", "e");
    fs::create_directory_symlink(dir.path() / "elsewhere", root / "link");

    // The link is visited itself; the folder it leads to is not walked.
    EXPECT_EQ(visited(root), (std::vector<std::string>{"a.txt", "inner", "inner/b.txt", "link"}));
}

TEST(VisibleEntries, EndsWhenTheVisitSaysSoAndVisitsNothingWithoutAFolder) {
    test::TempDir dir;
    for (const char* name : {"1.txt", "2.txt", "3.txt"})
        test::writeTextFile(dir.path() / name, name);

    EXPECT_EQ(visited(dir.path(), 2).size(), 2U);
    EXPECT_TRUE(visited(dir.path() / "missing").empty());
    // A regular file given as the root visits nothing, the same as a missing path.
    EXPECT_TRUE(visited(dir.path() / "1.txt").empty());
}

} // namespace
} // namespace quillmark
