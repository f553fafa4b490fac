/*
 * Covers where the library file lives, how PersistedState is encoded and decoded, the repairs
 * decodeLibrary makes while loading, and how writeLibraryFile keeps a backup. Each test runs under
 * a temporary home, so every path derives from temp. still() builds frames with fresh ids, which
 * lets a test find each frame again after a ranking reorders them.
 */
#include <algorithm>
#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/library/LibraryFile.h"
#include "platform/foundation/AtomicFile.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class LibraryFileTest : public test::TempHomeTest {};

// kept becomes isSelected. group is the duplicate group; it is empty unless given.
CandidateFrame still(double timestamp, bool kept, std::optional<std::int64_t> group = std::nullopt) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = timestamp;
    frame.isSelected = kept;
    frame.duplicateGroup = group;
    return frame;
}

// The library, its backup and its temporary file share one folder under the data home. The backup
// adds ".previous" to the name and the temporary file adds ".tmp".
TEST_F(LibraryFileTest, LivesInTheDataFolderWithBackupAndTemporaryNamesBesideIt) {
    EXPECT_EQ(libraryFileURL(), temp.dataHome() / "Quillmark" / "projects.json");
    EXPECT_EQ(libraryBackupURL(), temp.dataHome() / "Quillmark" / "projects.json.previous");
    EXPECT_EQ(libraryTemporaryURL(), temp.dataHome() / "Quillmark" / "projects.json.tmp");
}

// Key order is checked by where each quoted key first appears in the encoded text. Decoding needs
// studio, projects and exportOptions. A file that lacks only "library" still loads, with default
// locations. Broken JSON or a missing file gives no value.
TEST_F(LibraryFileTest, WritesAllFourKeysSortedAndReadsOnlyCompleteFiles) {
    PersistedState state;
    state.projects = {test::namedProject("Ada")};
    const std::string text = encodeLibrary(state);
    const auto order = [&](const char* key) { return text.find(fmt::format("\"{}\"", key)); };
    EXPECT_LT(order("exportOptions"), order("library"));
    EXPECT_LT(order("library"), order("projects"));
    EXPECT_LT(order("projects"), order("studio"));

    const Json full = Json::parse(text);
    struct Case {
        const char* name;
        // With no contents, no file is written, which produces the "missing file" row.
        std::optional<std::string> contents; // none: no file
        bool readable;
    };
    // Re-serialises a copy of the whole document with a single top-level key erased.
    auto without = [&](const char* key) {
        Json copy = full;
        copy.erase(key);
        return copy.dump();
    };
    const std::vector<Case> cases{
        {"complete", text, true},
        {"no library key", without("library"), true},
        {"no studio key", without("studio"), false},
        {"no projects key", without("projects"), false},
        {"no exportOptions key", without("exportOptions"), false},
        {"not JSON", std::string("{\"projects\": ["), false},
        {"missing file", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = temp.home() / "case.json";
        // The case file is removed first, so text left by an earlier row cannot turn up in the
        // "missing file" row.
        fs::remove(file);
        if (c.contents)
            test::writeTextFile(file, *c.contents);
        const auto loaded = decodeLibrary(file);
        ASSERT_EQ(loaded.has_value(), c.readable);
        if (loaded) {
            ASSERT_EQ(loaded->projects.size(), 1u);
            EXPECT_EQ(loaded->projects[0].artist, "Ada");
            // For every readable row the locations equal the defaults, and these are the default
            // hero and print folder names.
            EXPECT_EQ(loaded->library, LibraryLocations{});
            EXPECT_EQ(loaded->library.heroFolder, "01_Hero_Selects");
            EXPECT_EQ(loaded->library.printFolder, "08_Print");
        }
    }
}

// Loading marks a project saved mid-analysis as needing a resume and moves it out of analyzing;
// the state is then flagged both interrupted and repaired. The ranking decides the order of the
// stills, but each keep choice comes from the file, even though the ranking flips them. Group 7
// spans 0 to 5 seconds and is dissolved. Group 8 spans only 9.0 to 9.5 and survives.
TEST_F(LibraryFileTest, RepairsInterruptedProjectsAndSplitsWideGroupsButKeepsEveryKeepChoice) {
    QuillmarkProject busy = test::namedProject("Busy");
    busy.phase = JobPhase::analyzing;
    busy.frames = {still(1.0, true), still(2.0, false)};

    QuillmarkProject grouped = test::namedProject("Grouped");
    grouped.frames = {still(0.0, true, 7), still(5.0, false, 7), still(9.0, true, 8), still(9.5, false, 8)};

    PersistedState state;
    state.projects = {busy, grouped};
    const fs::path file = test::writeLibrary(state);

    // A ranking that reorders the stills and, wrongly, decides their keep state.
    const FrameRanking ranking = [](std::vector<CandidateFrame> frames) {
        std::reverse(frames.begin(), frames.end());
        for (auto& frame : frames)
            frame.isSelected = !frame.isSelected;
        return frames;
    };
    const auto loaded = decodeLibrary(file, ranking);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->interrupted);
    EXPECT_TRUE(loaded->repaired);

    const auto& first = loaded->projects[0];
    EXPECT_TRUE(first.needsResume);
    EXPECT_NE(first.phase, JobPhase::analyzing);

    const auto& second = loaded->projects[1];
    ASSERT_EQ(second.frames.size(), 4u);
    // The ranking reversed the list, so the last still, at 9.5, now comes first.
    EXPECT_EQ(second.frames[0].timestamp, 9.5) << "the ranking's order is kept";
    for (const auto& original : grouped.frames) {
        const auto found = std::find_if(second.frames.begin(), second.frames.end(),
                                        [&](const CandidateFrame& frame) { return frame.id == original.id; });
        ASSERT_NE(found, second.frames.end());
        EXPECT_EQ(found->isSelected, original.isSelected) << "at " << original.timestamp;
        // Group 7 spans five seconds and is dissolved; group 8 stays.
        EXPECT_EQ(found->duplicateGroup,
                  original.duplicateGroup == 7 ? std::nullopt : original.duplicateGroup);
    }
}

// Over a 100-second source, one still at 1 s leaves the project marked for resume, while stills at
// 1, 50 and 90 s do not. The mark does not count as an interruption. Decoding the same file twice
// gives the same marks both times.
TEST_F(LibraryFileTest, StillsThatDoNotCoverTheSocialRangeMarkTheProjectAtEveryLoad) {
    QuillmarkProject uncovered = test::namedProject("Uncovered");
    uncovered.sourceDuration = 100;
    uncovered.frames = {still(1.0, true)};
    QuillmarkProject covered = uncovered;
    covered.id = Uuid::random();
    covered.frames = {still(1.0, true), still(50.0, false), still(90.0, false)};
    PersistedState state;
    state.projects = {uncovered, covered};
    const fs::path file = test::writeLibrary(state);
    for (int load = 0; load < 2; ++load) {
        const auto loaded = decodeLibrary(file);
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(loaded->interrupted);
        EXPECT_TRUE(loaded->projects[0].needsResume);
        EXPECT_FALSE(loaded->projects[1].needsResume);
    }
}

// With no interrupted phase and a group only 0.5 s wide, nothing is flagged. When no ranking is
// passed, the frames come back exactly as saved.
TEST_F(LibraryFileTest, AnUntouchedLibraryIsNeitherInterruptedNorRepaired) {
    QuillmarkProject project = test::namedProject("Calm");
    project.frames = {still(1.0, true, 3), still(1.5, false, 3)};
    PersistedState state;
    state.projects = {project};
    const auto loaded = decodeLibrary(test::writeLibrary(state));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->interrupted);
    EXPECT_FALSE(loaded->repaired);
    EXPECT_EQ(loaded->projects[0].frames, project.frames);
}

// The first save finds no library, so it makes no backup. The second save copies "first" to the
// backup and sets didBackup. Once the flag is set, the third save leaves the backup alone. No
// temporary file is left behind afterwards.
TEST_F(LibraryFileTest, TheFirstSaveThatFindsALibraryKeepsItAsTheBackupOncePerRun) {
    const fs::path folder = temp.home() / "lib";
    bool didBackup = false;

    writeLibraryFile(folder, "first", didBackup);
    EXPECT_FALSE(didBackup);
    EXPECT_FALSE(fs::exists(folder / "projects.json.previous"));

    writeLibraryFile(folder, "second", didBackup);
    EXPECT_TRUE(didBackup);
    EXPECT_EQ(readFileContents(folder / "projects.json.previous"), "first");

    writeLibraryFile(folder, "third", didBackup);
    EXPECT_EQ(readFileContents(folder / "projects.json.previous"), "first");
    EXPECT_EQ(readFileContents(folder / "projects.json"), "third");
    EXPECT_FALSE(fs::exists(folder / "projects.json.tmp"));
}

// A regular file sits where a parent folder must go. writeLibraryFile then throws
// FileOperationError, and its message names the folder it could not make.
TEST_F(LibraryFileTest, AFolderThatCannotBeMadeFailsTheSaveWithASentence) {
    const fs::path blocker = test::writeTextFile(temp.home() / "blocker", "a file");
    bool didBackup = false;
    try {
        writeLibraryFile(blocker / "Quillmark", "data", didBackup);
        FAIL() << "the save should fail";
    } catch (const FileOperationError& error) {
        EXPECT_NE(std::string(error.what()).find("Quillmark"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace quillmark
