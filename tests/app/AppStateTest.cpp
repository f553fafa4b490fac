/*
 * Covers the model's project lifecycle and global settings: selection and its follow-up work,
 * creating and deleting projects, error reporting, the interrupted-job banner, export and
 * appearance settings, diagnostics and shutdown. SeamCalls replaces the engine hooks in
 * AppServices with lambdas that only record their arguments. Tests can therefore assert which
 * restores, scans and thumbnail passes selecting a project starts, without running any of them.
 * writeTwoProjects stores a library before start-up, so harness.startLoaded loads it and selects
 * the first project. AppStateTestAccess reaches into the model's review, master, task and share
 * state to arrange cases directly.
 */
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/share/ShareController.h"
#include "app/master/MasterSession.h"
#include "log/StudioLog.h"
#include "platform/system/UserDefaults.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Records what the model asks of the other subsystems.
struct SeamCalls {
    // Grant bytes handed to restorePreview, one entry per restore started.
    std::vector<std::vector<std::uint8_t>> restores;
    std::vector<Uuid> scans;
    std::vector<std::pair<Uuid, std::vector<ThumbnailPassEntry>>> thumbnailPasses;
    std::vector<bool> appearances;

    // Each hook captures this, so the SeamCalls object must outlive the model; the fixture
    // declares calls before harness, so reverse destruction order ensures it.
    AppServices services() {
        AppServices services;
        services.engines.restorePreview = [this](MasterSession&, const std::vector<std::uint8_t>& grant) {
            restores.push_back(grant);
        };
        services.engines.expressionScan = [this](PackJobController&, const Uuid& id) { scans.push_back(id); };
        services.engines.thumbnailPass = [this](MasterSession&, const Uuid& id,
                                                std::vector<ThumbnailPassEntry> entries) {
            thumbnailPasses.emplace_back(id, std::move(entries));
        };
        services.engines.applyApplicationAppearance = [this](bool dark) { appearances.push_back(dark); };
        // Returns a fixed masked key that the diagnostics test expects to find verbatim.
        services.engines.maskedImageEditKey = [] { return std::optional<std::string>("sk-…abcd"); };
        return services;
    }
};

// Only the thumbnail path and the three scores vary; the scores decide each entry's flag in the
// thumbnail pass.
CandidateFrame still(std::string thumbnail, double luma, double sharpness, double aesthetic) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.thumbnailPath = std::move(thumbnail);
    frame.scores.lumaMean = luma;
    frame.scores.sharpness = sharpness;
    frame.scores.aesthetic = aesthetic;
    return frame;
}

class AppStateTest : public test::TempHomeTest {
  protected:
    // A library with a project that has a master and stills, then one without.
    void writeTwoProjects() {
        // A real file, so the master bookmark made from it points at something that exists.
        const fs::path masterFile = test::writeTextFile(temp.home() / "master.mov", "movie");
        withMaster = test::namedProject("With master");
        withMaster.sourceBookmark = makeBookmark(masterFile);
        // The first thumbnail path carries surrounding whitespace and the second is only spaces,
        // to check trimming and skipping in the thumbnail pass.
        withMaster.frames = {
            still(" /t/bright.jpg\n", 0.5, 0.9, 0.9),  still("   ", 0.5, 0.9, 0.9),
            still("/t/black.jpg", 0.07, 0.9, 0.9),     still("/t/dim-soft.jpg", 0.13, 0.1, 0.3),
            still("/t/dim-sharp.jpg", 0.13, 0.3, 0.3),
        };
        plain = test::namedProject("Plain");
        PersistedState stored;
        stored.projects = {withMaster, plain};
        test::writeLibrary(stored);
    }

    SeamCalls calls;
    test::AppStateHarness harness;
    QuillmarkProject withMaster, plain;
};

TEST_F(AppStateTest, SelectingAProjectResetsThePlayheadAndStartsItsFollowUps) {
    writeTwoProjects();
    AppState& model = harness.startLoaded(calls.services());

    // Loading selects the first stored project and starts its follow-ups once: one restore of its
    // master grant, one expression scan and one thumbnail pass.
    EXPECT_EQ(model.selectedProjectID(), withMaster.id);
    ASSERT_EQ(calls.restores.size(), 1u);
    EXPECT_EQ(calls.restores[0], *withMaster.sourceBookmark);
    EXPECT_EQ(calls.scans, std::vector<Uuid>{withMaster.id});
    ASSERT_EQ(calls.thumbnailPasses.size(), 1u);
    const auto& entries = calls.thumbnailPasses[0].second;
    // The blank path is skipped and the padded one trimmed; the flag is true for black (luma 0.07)
    // and dim-soft (luma 0.13, sharpness 0.1), and false for bright (luma 0.5) and dim-sharp (luma
    // 0.13, sharpness 0.3).
    const std::vector<ThumbnailPassEntry> expected{
        {withMaster.frames[0].id, "/t/bright.jpg", false},
        {withMaster.frames[2].id, "/t/black.jpg", true},
        {withMaster.frames[3].id, "/t/dim-soft.jpg", true},
        {withMaster.frames[4].id, "/t/dim-sharp.jpg", false},
    };
    EXPECT_EQ(entries, expected);

    // The same id again changes nothing.
    AppStateTestAccess::review(model).playheadSeconds = 12;
    // Reselecting the current id keeps the playhead at 12 and restores nothing.
    model.setSelectedProjectID(withMaster.id);
    EXPECT_EQ(model.review().playheadSeconds, 12);
    EXPECT_EQ(calls.restores.size(), 1u);

    // A project without master or stills: the master's access is let go, no pass starts.
    AppStateTestAccess::master(model).resolvedPreviewURL = temp.home() / "master.mov";
    AppStateTestAccess::master(model).sourceAccessBookmark = withMaster.sourceBookmark;
    // Switching to a project with no master and no stills resets the playhead, releases the
    // master's preview state and starts no restore or pass, yet a scan is still requested, making
    // two.
    model.setSelectedProjectID(plain.id);
    EXPECT_EQ(model.review().playheadSeconds, 0);
    EXPECT_FALSE(model.master().state().resolvedPreviewURL);
    EXPECT_FALSE(model.master().state().sourceAccessBookmark);
    EXPECT_EQ(calls.restores.size(), 1u);
    EXPECT_EQ(calls.thumbnailPasses.size(), 1u);
    EXPECT_EQ(calls.scans.size(), 2u);
}

TEST_F(AppStateTest, AMasterWhoseRestoreFailedIsNotTriedAgainAndItsMessageComesBack) {
    writeTwoProjects();
    AppState& model = harness.startLoaded(calls.services());
    model.setSelectedProjectID(plain.id);
    // Marking withMaster's grant as already failed makes the next selection skip the restore and
    // put the saved message back on the status line.
    AppStateTestAccess::master(model).failedPreviewBookmark = withMaster.sourceBookmark;
    AppStateTestAccess::master(model).lastPreviewRestoreMessage =
        "The master file is no longer at the saved location.";
    model.setStatus("");

    model.setSelectedProjectID(withMaster.id);
    EXPECT_EQ(calls.restores.size(), 1u) << "only the restore at start-up";
    EXPECT_EQ(model.statusMessage(), "The master file is no longer at the saved location.");
    EXPECT_TRUE(model.master().state().previewRestoreFailed);

    // Deselecting clears both the status line and the recorded failure.
    model.setSelectedProjectID(std::nullopt);
    EXPECT_EQ(model.statusMessage(), "");
    EXPECT_FALSE(model.master().state().previewRestoreFailed);
    EXPECT_FALSE(model.master().state().failedPreviewBookmark);
}

TEST_F(AppStateTest, NewAndDeletedProjectsAreSavedAtOnce) {
    AppState& model = harness.startLoaded(calls.services());
    // With an empty library, the call creates and selects an untitled project that writes into the
    // library's export location.
    model.ensureSelectedProject();
    ASSERT_EQ(model.projects().size(), 1u);
    const QuillmarkProject& created = model.projects()[0];
    EXPECT_EQ(model.selectedProjectID(), created.id);
    EXPECT_EQ(created.title(), "Untitled Project");
    ASSERT_TRUE(model.library().exportBookmark);
    EXPECT_EQ(created.outputBookmark, model.library().exportBookmark);
    EXPECT_EQ(created.outputDisplayName, "Quillmark Exports");
    // The new project is on disk once the writer finishes, without waiting for a debounce.
    harness.waitForWrites();
    EXPECT_EQ(test::readLibrary().projects.size(), 1u);

    // A second call finds the existing selection and adds nothing.
    model.ensureSelectedProject();
    EXPECT_EQ(model.projects().size(), 1u);

    // A running job of the project is stopped by the delete.
    std::atomic<bool> stopped = false;
    // The job ends only when its ticket reports a stop request, so stopped turning true proves
    // that the delete asked it to stop.
    AppStateTestAccess::tasks(model).activeTask.start(
        [&](const TaskTicket& ticket) {
            while (!ticket.stopRequested())
                std::this_thread::sleep_for(1ms);
            stopped = true;
        },
        [] {});
    model.deleteSelectedProject();
    EXPECT_FALSE(model.selectedProjectID());
    EXPECT_FALSE(test::AppStateTestAccess::tasks(model).activeTask.isActive());
    EXPECT_TRUE(test::runEventsUntil([&] { return stopped.load(); }));
    harness.waitForWrites();
    EXPECT_TRUE(test::readLibrary().projects.empty());
}

TEST_F(AppStateTest, FailuresAreLoggedOnceAndReachTheStatusLineAndTheProject) {
    writeTwoProjects();
    AppState& model = harness.startLoaded(calls.services());
    // Running the pending debounced save first keeps the load's own repairs out of what each case
    // later checks on disk.
    harness.runDebouncedSave(); // the repairs of the load are saved first

    struct Case {
        const char* name;
        std::optional<Uuid> projectID;
        bool alreadyLogged;
    };
    const Uuid stranger = Uuid::random();
    // Four ways to report: no id, which targets the selected project withMaster; plain's id; an id
    // that no project has; and a failure that was already logged, which must not be logged again.
    for (const Case& c : std::vector<Case>{{"selected", std::nullopt, false},
                                           {"by id", plain.id, false},
                                           {"unknown id", stranger, false},
                                           {"already logged", plain.id, true}}) {
        SCOPED_TRACE(c.name);
        // The memory keeps only the last lines, so the newest line tells what was written.
        const std::vector<std::string> linesBeforeCase = StudioLog::memoryLines();
        const std::string lastBefore = linesBeforeCase.empty() ? "" : linesBeforeCase.back();
        const std::string message = std::string("Broke: ") + c.name + ".";
        if (c.alreadyLogged) {
            StudioLog::Failure failure;
            failure.message = message;
            model.showError(failure, c.projectID);
        } else {
            model.showError(std::runtime_error(message), c.projectID);
        }
        EXPECT_EQ(model.statusMessage(), message);
        // Without an id the save is only scheduled, so after the writes settle, the first stored
        // project still has no error.
        if (!c.projectID) {
            EXPECT_TRUE(test::AppStateTestAccess::tasks(model).saveTask.isActive()) << "without an id the save waits for the debounce";
            harness.waitForWrites();
            EXPECT_EQ(test::readLibrary().projects[0].lastError, std::nullopt);
        }
        const std::string lastAfter = StudioLog::memoryLines().back();
        if (c.alreadyLogged) {
            EXPECT_EQ(lastAfter, lastBefore);
        } else {
            EXPECT_NE(lastAfter.find(" | job | "), std::string::npos);
            EXPECT_NE(lastAfter.find(message), std::string::npos);
        }
        // Only a matching project is marked failed with the message; the unknown id matches none,
        // yet its message still reaches the status line.
        const Uuid target = c.projectID.value_or(withMaster.id);
        for (const auto& project : model.projects())
            if (project.id == target) {
                EXPECT_EQ(project.phase, JobPhase::failed);
                EXPECT_EQ(project.lastError, message);
            }
    }
    const std::vector<std::string> lines = StudioLog::memoryLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Broke: selected.") != std::string::npos;
    }));
    // With an id the failure is saved at once.
    harness.waitForWrites();
    // The last case targeted plain, the second stored project, and its failure is already on disk.
    EXPECT_EQ(test::readLibrary().projects[1].lastError, "Broke: already logged.");
}

TEST_F(AppStateTest, TheInterruptedJobBannerFollowsTheSelectedProject) {
    writeTwoProjects();
    AppState& model = harness.startLoaded(calls.services());
    const std::string interrupted = "Last job was interrupted.";
    const std::string noCheckpoint =
        "Can't continue — the resume checkpoint is gone. Run pack to start again.";
    const std::string noMaster = "Can't continue — this project has no master. Add a master, then Run pack.";

    // Without needsResume there is no banner, and the block reason points at the missing
    // checkpoint.
    model.setStatus("");
    EXPECT_FALSE(model.packJob().hasInterruptedJob());
    EXPECT_EQ(model.packJob().resumeBlockReason(), noCheckpoint);

    model.updateSelectedProject([](QuillmarkProject& project) { project.needsResume = true; });
    EXPECT_TRUE(model.packJob().hasInterruptedJob());
    EXPECT_EQ(model.packJob().resumableProject()->id, withMaster.id);
    EXPECT_EQ(model.packJob().resumeBlockReason(), interrupted);

    // From a project without a master the resumable one is still found.
    model.setSelectedProjectID(plain.id);
    // The banner follows the selection, so plain shows none, while resumableProject still finds
    // withMaster.
    EXPECT_FALSE(model.packJob().hasInterruptedJob());
    EXPECT_EQ(model.packJob().resumableProject()->id, withMaster.id);

    // A busy project never shows the banner, whatever the status line says.
    model.setStatus(interrupted, StatusNotice::interruptedJob);
    // With plain still selected, the interruptedJob notice on the status line is enough to raise
    // the banner; the busy phase set next hides it again.
    EXPECT_TRUE(model.packJob().hasInterruptedJob());
    model.updateSelectedProject([](QuillmarkProject& project) { project.phase = JobPhase::analyzing; });
    EXPECT_FALSE(model.packJob().hasInterruptedJob());

    // Two deletes remove both projects, and with nothing left, the reason turns to the no-master
    // sentence.
    model.deleteSelectedProject();
    model.deleteSelectedProject();
    EXPECT_FALSE(model.packJob().resumableProject());
    EXPECT_EQ(model.packJob().resumeBlockReason(), noMaster);
}

TEST_F(AppStateTest, ChangingTheUpscalerForgetsTheFourKNoticeDismissals) {
    AppState& model = harness.startLoaded(calls.services());
    const Uuid project = Uuid::random();
    struct Case {
        StillUpscale from, to;
        bool clears;
    };
    // Moving to metalFX or realESRGAN forgets the dismissals; moving to original or staying on the
    // same upscaler keeps them.
    for (const Case& c : std::vector<Case>{{StillUpscale::lanczos, StillUpscale::metalFX, true},
                                           {StillUpscale::original, StillUpscale::realESRGAN, true},
                                           {StillUpscale::lanczos, StillUpscale::original, false},
                                           {StillUpscale::metalFX, StillUpscale::metalFX, false}}) {
        SCOPED_TRACE(fmt::format("{} to {}", rawValue(c.from), rawValue(c.to)));
        ExportOptions options = model.exportOptions();
        options.stillUpscale = c.from;
        model.setExportOptions(options);
        auto defaults = UserDefaults::standard();
        // A dismissal is recorded in the standard defaults before each change, so every case
        // starts from a dismissed notice.
        dismissDeskNotice(project, true, "3840x2160|original", defaults);
        const auto revision = model.review().deskNoticeRevision;

        options.stillUpscale = c.to;
        // The watermark changes in every case, so the last case shows that a change leaving the
        // upscaler alone clears nothing.
        options.watermarkText = "changed too";
        model.setExportOptions(options);
        EXPECT_EQ(!isDeskNoticeDismissed(project, true, "3840x2160|original", UserDefaults::standard()),
                  c.clears);
        // The revision rises by one exactly when the dismissals are cleared.
        EXPECT_EQ(model.review().deskNoticeRevision, revision + (c.clears ? 1 : 0));
    }
}

TEST_F(AppStateTest, TheAppearanceIsAppliedAndRememberedOnlyWhenItChanges) {
    AppState& model = harness.startLoaded(calls.services());
    EXPECT_EQ(model.appearance(), QuillmarkAppearance::light) << "the saved preference's default";
    EXPECT_EQ(currentAppearance(), QuillmarkAppearance::light);
    // Start-up applies the look once, with dark set to false.
    EXPECT_EQ(calls.appearances, std::vector<bool>{false});

    model.setAppearance(QuillmarkAppearance::light);
    // Setting the current look again stores nothing.
    EXPECT_FALSE(UserDefaults::standard().contains("quillMark.appearance"));

    model.setAppearance(QuillmarkAppearance::dark);
    EXPECT_EQ(UserDefaults::standard().stringValue("quillMark.appearance"), "dark");
    EXPECT_EQ(currentAppearance(), QuillmarkAppearance::dark);
    EXPECT_EQ(calls.appearances, (std::vector<bool>{false, true}));

    // The next start begins with the remembered look.
    test::AppStateHarness next;
    // The next harness reads the same defaults, so it starts dark.
    EXPECT_EQ(next.start().appearance(), QuillmarkAppearance::dark);
}

TEST_F(AppStateTest, ProgressIsClampedAndTheDiagnosticsDescribeTheSelection) {
    writeTwoProjects();
    AppState& model = harness.startLoaded(calls.services());
    // Progress is clamped to 0...1: -1 stores 0, 7 stores 1, and NaN also stores 0.
    for (const auto& [given, stored] : std::vector<std::pair<double, double>>{
             {0.25, 0.25}, {-1, 0}, {7, 1}, {std::numeric_limits<double>::quiet_NaN(), 0}}) {
        model.setProgress(given, plain.id);
        EXPECT_EQ(model.projects()[1].progress, stored) << given;
    }
    // No project carries this id; the test only requires the call to return.
    model.setProgress(0.5, Uuid::random());

    // Opening access to the master file gives the diagnostics a path to show, written with ~ for
    // the home folder.
    AppStateTestAccess::master(model).sourceAccess =
        PersistentBookmarkAccess::open(temp.home() / "master.mov");
    const std::string text = model.diagnosticsText();
    // Each part is searched for separately, so the lines may appear in any order and among other
    // content.
    for (const char* part :
         {"Quillmark Diagnostics\nVersion: ", "\nProjects: 2\n", "\nActive task: false\n",
          "\nOpenAI key: sk-…abcd\n", "\nSelected: With master\n", "\nMaster path: ~/master.mov\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
}

TEST_F(AppStateTest, AHeldPreviewServerIsStoppedWithTheModel) {
    struct Server final : SharePreviewServer {
        explicit Server(bool& stopped) : stopped(stopped) {}
        void stop() override { stopped = true; }
        bool& stopped;
    };
    bool stopped = false;
    AppState& model = harness.startLoaded();
    // A fresh model starts with empty share text and no expiry.
    EXPECT_EQ(model.share().state().shareOptions, (ShareOptions{"", ShareExpiry::never}));
    // The test server replaces the model's share server, so destroying the model must call its
    // stop.
    AppStateTestAccess::share(model).shareServer = std::make_unique<Server>(stopped);
    harness.model.reset();
    EXPECT_TRUE(stopped);
}

} // namespace
} // namespace quillmark
