/*
 * Tests the foundation file and text helpers. Atomic writes replace a file whole, and failures
 * give readable messages. Destination names avoid collisions, and moves refuse to overwrite. Names
 * typed by a user become one safe file name, and text is trimmed, lowercased, split and joined
 * with Unicode in mind. Each file test works in its own test::TempDir, so a count of folder
 * entries sees only what that test made.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/SafeName.h"
#include "platform/foundation/Text.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, WritesReplacesAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const fs::path target = dir.path() / "projects.json";
    writeFileAtomically(target, "first");
    writeFileAtomically(target, "second", dir.path() / "projects.json.tmp");
    EXPECT_EQ(readFileContents(target), "second");
    // Exactly one entry in the folder shows that the write given an explicit scratch path did not
    // leave that scratch file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, FailureIsASentenceAndKeepsTheOldFile) {
    test::TempDir dir;
    // Using a regular file as a parent folder makes any write below it fail, which provokes the
    // error without touching permissions.
    const fs::path blocker = test::writeTextFile(dir.path() / "plain-file", "x");
    EXPECT_THROW(writeFileAtomically(blocker / "child.json", "data"), FileOperationError);
    try {
        writeFileAtomically(blocker / "child.json", "data");
    } catch (const FileOperationError& error) {
        // The message quotes only the file's last name component, not its full path.
        EXPECT_NE(std::string(error.what()).find("could not save \"child.json\""), std::string::npos);
    }
    EXPECT_THROW(readFileContents(dir.path() / "missing"), FileOperationError);
}

TEST(AtomicFile, UniqueDestinationAndNoReplaceMove) {
    test::TempDir dir;
    EXPECT_EQ(uniqueDestination(dir.path(), "still", "jpg"), dir.path() / "still.jpg");
    test::writeTextFile(dir.path() / "still.jpg", "1");
    test::writeTextFile(dir.path() / "still-2.jpg", "2");
    // With still.jpg and still-2.jpg taken, the next free name is still-3.jpg, so numbering of
    // clashes starts at 2.
    EXPECT_EQ(uniqueDestination(dir.path(), "still", "jpg"), dir.path() / "still-3.jpg");
    // An empty extension gives a bare name with no trailing dot.
    EXPECT_EQ(uniqueDestination(dir.path(), "Pack", ""), dir.path() / "Pack");

    const fs::path source = test::writeTextFile(dir.path() / "source", "new");
    // The destination exists, so the move reports false and leaves the old contents "1" and the
    // source in place, which lets the next move reuse source.
    EXPECT_FALSE(renameNoReplace(source, dir.path() / "still.jpg"));
    EXPECT_EQ(readFileContents(dir.path() / "still.jpg"), "1");
    EXPECT_TRUE(renameNoReplace(source, dir.path() / "moved"));
    EXPECT_EQ(readFileContents(dir.path() / "moved"), "new");
}

TEST(SafeName, MakesOneNameThatStaysInItsFolder) {
    struct Case {
        std::string typed, expected;
    };
    // 300 bytes is past the 255-byte cap that the expected result enforces.
    const std::string longName(300, 'a');
    for (const Case& c : {
             Case{"Summer Tour", "Summer Tour"},
             Case{"  AC/DC  ", "AC-DC"},
             Case{"../../etc/passwd", "-..-etc-passwd"},
             Case{"...hidden", "hidden"},
             Case{"line\nbreak", "line break"},
             Case{std::string("nul\0byte", 8), "nul-byte"},
             Case{"   ", "Untitled"},
             Case{"..", "Untitled"},
             Case{"Ünïcødé · Name", "Ünïcødé · Name"},
             Case{longName, std::string(255, 'a')},
         })
        EXPECT_EQ(safeFileName(c.typed, "Untitled"), c.expected) << c.typed;
    // A cut never splits a multi-byte character.
    std::string accents;
    for (int i = 0; i < 200; ++i)
        accents += "é";
    // Each "é" is two UTF-8 bytes, so 200 of them make 400 bytes; the cut stops at 254 bytes, or
    // 127 whole characters, because 255 would land inside a character.
    const std::string cut = safeFileName(accents, "x");
    EXPECT_EQ(cut.size(), 254u);
    EXPECT_EQ(characterCount(cut), 127u);
}

TEST(Text, TrimsLowersAndSplitsUnicodeText) {
    // U+00A0, the no-break space, is trimmed too, not only ASCII whitespace.
    EXPECT_EQ(trimmed("\u00A0 Hello \n\t"), "Hello");
    EXPECT_EQ(lowercased("ÉCOLE Film"), "école film");
    EXPECT_EQ(splitOnWhitespace("  performance \t smile\n"), (std::vector<std::string>{"performance", "smile"}));
    EXPECT_TRUE(splitOnWhitespace("   ").empty());
    EXPECT_EQ(joined({"a", "b", "c"}, " · "), "a · b · c");
    EXPECT_EQ(joined({}, " · "), "");
}

} // namespace
} // namespace quillmark
