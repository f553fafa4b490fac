/*
 * Checks how AppState loads and saves its library file and backup. The harness drives a fake clock
 * and the event loop, so tests can tell when a debounced save runs and wait for writes to finish.
 * Cases cover a first start, unreadable files, falling back to the backup, an interrupted job, a
 * project made before loading ends, a burst of edits, and a failed write.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "platform/foundation/AtomicFile.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AppStateLibraryTest : public test::TempHomeTest {
  protected:
    test::AppStateHarness harness;
};

// Artist names in list order, used to compare project lists and their order.
std::vector<std::string> artists(const std::vector<QuillmarkProject>& projects) {
    std::vector<std::string> names;
    for (const auto& project : projects)
        names.push_back(project.artist);
    return names;
}

TEST_F(AppStateLibraryTest, AFirstStartIsEmptyAndTheSecondSaveOfTheRunMakesTheBackup) {
    // The first start finds no library file at all.
    AppState& model = harness.startLoaded();
    EXPECT_TRUE(model.projects().empty());
    EXPECT_EQ(model.statusMessage(), "");
    EXPECT_FALSE(model.selectedProjectID());
    // Pinning the default export folder after the load saved the library once.
    EXPECT_TRUE(fs::exists(libraryFileURL()));
    // Only one save has happened so far, so there is no earlier file to keep as a backup.
    EXPECT_FALSE(fs::exists(libraryBackupURL()));
    EXPECT_TRUE(model.library().exportBookmark);

    model.addEmptyProject();
    // This second save moves the previous file into the backup, which therefore holds no projects.
    harness.waitForWrites();
    EXPECT_TRUE(fs::exists(libraryBackupURL()));
    EXPECT_EQ(test::readLibrary().projects.size(), 1u);
    EXPECT_TRUE(test::readLibrary(libraryBackupURL()).projects.empty());
}

TEST_F(AppStateLibraryTest, AnUnreadableLibraryIsLeftUntouchedAndSavingStaysOffForTheRun) {
    struct Case {
        const char* name;
        std::optional<std::string> library, backup; // none: no such file
    };
    // Text that is valid JSON but not a library, such as "{}" or "[]", counts as unreadable too.
    const std::vector<Case> cases{
        {"broken library, no backup", "{\"projects\": [", std::nullopt},
        {"no library, broken backup", std::nullopt, "not json"},
        {"both broken", "{}", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        if (c.library)
            test::writeTextFile(libraryFileURL(), *c.library);
        if (c.backup)
            test::writeTextFile(libraryBackupURL(), *c.backup);

        // A harness per case, built after that case's temporary home, so it loads that case's
        // files.
        test::AppStateHarness local;
        AppState& model = local.startLoaded();
        EXPECT_TRUE(model.libraryFile().preserveUnreadableLibrary);
        EXPECT_EQ(model.statusMessage(),
                  "Saved projects could not be read. They were left on this computer.");

        model.addEmptyProject();
        // Even a direct save writes nothing this run, so both files stay byte for byte as they
        // were.
        model.saveLibrary();
        EXPECT_EQ(model.projects().size(), 1u) << "new projects live in memory";
        EXPECT_EQ(fs::exists(libraryFileURL()), c.library.has_value());
        if (c.library) {
            EXPECT_EQ(readFileContents(libraryFileURL()), *c.library);
        }
        EXPECT_EQ(fs::exists(libraryBackupURL()), c.backup.has_value());
        if (c.backup) {
            EXPECT_EQ(readFileContents(libraryBackupURL()), *c.backup);
        }
        // No temporary file is left behind, so saving never started a write.
        EXPECT_FALSE(fs::exists(libraryTemporaryURL()));
    }
}

TEST_F(AppStateLibraryTest,
       AnUnreadableLibraryFallsBackToTheBackupAndTheFirstSaveKeepsTheBrokenFileAsBackup) {
    PersistedState stored;
    stored.projects = {test::namedProject("From backup")};
    test::writeLibrary(stored, libraryBackupURL());
    test::writeTextFile(libraryFileURL(), "{ broken");

    // A broken library with a good backup loads the backup, and saving stays on.
    AppState& model = harness.startLoaded();
    EXPECT_FALSE(model.libraryFile().preserveUnreadableLibrary);
    EXPECT_EQ(artists(model.projects()), std::vector<std::string>{"From backup"});

    model.saveLibrary();
    harness.waitForWrites();
    // The first save keeps the broken file as the new backup instead of losing it.
    EXPECT_EQ(readFileContents(libraryBackupURL()), "{ broken");
    EXPECT_EQ(artists(test::readLibrary().projects), std::vector<std::string>{"From backup"});
}

TEST_F(AppStateLibraryTest, AnInterruptedProjectIsSelectedAndReportedAndASaveIsScheduled) {
    QuillmarkProject calm = test::namedProject("Calm");
    QuillmarkProject busy = test::namedProject("Busy");
    busy.phase = JobPhase::exporting;
    PersistedState stored;
    stored.projects = {calm, busy};
    stored.exportOptions.stillUpscale = StillUpscale::lanczos;
    test::writeLibrary(stored);

    // A project stored mid-export is selected, marked to resume and reported, and a save is
    // scheduled.
    AppState& model = harness.startLoaded();
    EXPECT_EQ(model.selectedProjectID(), busy.id);
    EXPECT_TRUE(model.selectedProject()->needsResume);
    EXPECT_EQ(model.statusMessage(), "Last job was interrupted.");
    EXPECT_TRUE(test::AppStateTestAccess::tasks(model).saveTask.isActive());
    EXPECT_EQ(model.exportOptions().stillUpscale, StillUpscale::lanczos);
    // Loading the export options counts as a change of options, so the desk notice revision
    // becomes 1.
    EXPECT_EQ(model.review().deskNoticeRevision, 1u) << "loading options runs their change rule";
    EXPECT_TRUE(test::runEventsUntil([&] { return !model.libraryFile().isApplyingLibrary; }));

    harness.runDebouncedSave();
    const auto saved = test::readLibrary();
    ASSERT_EQ(saved.projects.size(), 2u);
    EXPECT_TRUE(saved.projects[1].needsResume);
    // On disk the interrupted project goes back to idle but keeps its resume mark.
    EXPECT_EQ(saved.projects[1].phase, JobPhase::idle);
}

TEST_F(AppStateLibraryTest, AProjectMadeBeforeTheLoadFinishesKeepsTheStoredProjectsToo) {
    PersistedState stored;
    stored.projects = {test::namedProject("Stored one"), test::namedProject("Stored two")};
    stored.studio.name = "Stored Studio";
    test::writeLibrary(stored);
    const std::string before = readFileContents(libraryFileURL());

    // start does not wait for loading, unlike startLoaded.
    AppState& model = harness.start();
    // The load's result waits in the event queue; nothing is loaded yet.
    model.addEmptyProject();
    ASSERT_EQ(model.projects().size(), 1u);
    const Uuid created = model.projects()[0].id;
    // No save may run before the load is applied, or it would overwrite the stored projects with
    // the single new one.
    EXPECT_EQ(readFileContents(libraryFileURL()), before) << "no save before the load is applied";

    ASSERT_TRUE(harness.waitLoaded());
    // After the load, the new project comes first, followed by the stored ones in their stored
    // order.
    EXPECT_EQ(artists(model.projects()), (std::vector<std::string>{"", "Stored one", "Stored two"}));
    EXPECT_EQ(model.selectedProjectID(), created) << "the user's new project stays selected";
    EXPECT_EQ(model.studio().name, "Stored Studio");

    const auto saved = test::readLibrary();
    EXPECT_EQ(artists(saved.projects), (std::vector<std::string>{"", "Stored one", "Stored two"}));
    // The first save keeps the file as it was before this run as the backup.
    EXPECT_EQ(readFileContents(libraryBackupURL()), before);
}

TEST_F(AppStateLibraryTest, EditsInABurstLeadToOneSaveAfterTheLastAndADirectSaveDoesNotCancelIt) {
    PersistedState stored;
    stored.projects = {test::namedProject("Edited")};
    test::writeLibrary(stored);
    AppState& model = harness.startLoaded();
    ASSERT_TRUE(model.selectedProject());
    const std::string afterLoad = readFileContents(libraryFileURL());

    for (int edit = 0; edit < 10; ++edit) {
        model.updateSelectedProject([&](QuillmarkProject& project) { project.song = std::to_string(edit); });
        // Waiting until the save task sleeps on the fake clock makes sure the 100 ms advance
        // counts against that sleep.
        ASSERT_TRUE(harness.waitForSaveSleeper());
        harness.clock.advance(100ms);
        test::runEventsFor(5ms);
        harness.waitForWrites();
        EXPECT_EQ(readFileContents(libraryFileURL()), afterLoad) << "edit " << edit;
    }
    harness.clock.advance(249ms);
    test::runEventsFor(20ms);
    harness.waitForWrites();
    // Each edit restarts the wait, and 349 ms after the last edit is not enough for the save.
    EXPECT_EQ(readFileContents(libraryFileURL()), afterLoad) << "349 ms after the last edit";

    // A direct save writes the latest edit at once and leaves the debounced save still scheduled.
    model.saveLibrary();
    harness.waitForWrites();
    EXPECT_EQ(test::readLibrary().projects[0].song, "9");
    EXPECT_TRUE(test::AppStateTestAccess::tasks(model).saveTask.isActive());

    model.updateSelectedProject([](QuillmarkProject& project) { project.song = "last"; });
    harness.runDebouncedSave();
    EXPECT_EQ(test::readLibrary().projects[0].song, "last");
}

TEST_F(AppStateLibraryTest, AFailedSaveSaysSoAndLeavesThePreviousFileIntact) {
    PersistedState stored;
    stored.projects = {test::namedProject("Kept")};
    test::writeLibrary(stored);
    AppState& model = harness.startLoaded();
    const std::string before = readFileContents(libraryFileURL());

    // The temporary name is taken by a folder, so the write cannot happen.
    fs::create_directories(libraryTemporaryURL() / "blocker");
    // ProjectSave::now asks for an immediate save instead of waiting out the debounce.
    model.updateProject(
        model.projects()[0].id, [](QuillmarkProject& project) { project.song = "new"; }, ProjectSave::now);
    harness.waitForWrites();
    EXPECT_TRUE(model.statusMessage().starts_with("Could not save project state: ")) << model.statusMessage();
    EXPECT_EQ(readFileContents(libraryFileURL()), before);
    // The change stays in memory although it could not be written.
    EXPECT_EQ(model.projects()[0].song, "new");

    fs::remove_all(libraryTemporaryURL());
    // Once the folder is gone, the next direct save writes the change that failed before.
    model.saveLibrary();
    harness.waitForWrites();
    EXPECT_EQ(test::readLibrary().projects[0].song, "new");
}

} // namespace
} // namespace quillmark
