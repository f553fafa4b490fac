/*
 * Tests the bulk upscale run started from the rescue controller: refusals that start nothing,
 * skipping stills that already have an upscale, progress and status wording, stopping mid-run, a
 * fault thrown outside a still's own work, and a selection change during a run. Each test builds a
 * model from fixture projects, optionally hooks the model's signals to record or steer the run,
 * starts it, then pumps the event loop until the controller reports it is no longer upscaling.
 * Results are checked through the cache files the run leaves and the test-only view of the run's
 * background task.
 */
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "RescueFixture.h"
#include "app/actions/BulkUpscaleRun.h"
#include "app/folders/FolderActions.h"
#include "app/master/MasterSession.h"
#include "platform/foundation/AtomicFile.h"
#include "stills/pictures/FinishedExports.h"
#include "stills/rescue/RescueTexts.h"
#include "stills/rescue/RescuedFile.h"
#include "support/AppStateTestAccess.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Adds signal recorders and a cache lookup on top of the rescue fixture, shared by every bulk
// upscale test.
class BulkUpscaleTest : public test::RescueFixture {
  protected:
    // Records every status line and progress value the run shows.
    void follow(AppState& model) {
        // Only a change from the last recorded text is kept, so repeated signals carrying the same
        // message add no entry. Call this before starting a run, or the first status is lost.
        QObject::connect(&model, &AppState::statusMessageChanged, [&] {
            if (statuses.empty() || statuses.back() != model.statusMessage())
                statuses.push_back(model.statusMessage());
        });
        // The controller's change signal fires for more than progress, so consecutive equal values
        // are collapsed; the expected list then holds one entry per distinct step.
        QObject::connect(&model.rescue(), &RescueController::changed, [&] {
            if (progress.empty() || progress.back() != model.rescue().state().bulkUpscaleProgress)
                progress.push_back(model.rescue().state().bulkUpscaleProgress);
        });
    }
    // Returns false if the run is still going after 60 seconds, which lets callers fail with
    // ASSERT instead of reading half-finished state.
    bool waitForEnd(AppState& model) {
        return test::runEventsUntil([&] { return !model.rescue().state().isBulkUpscaling; },
                                    std::chrono::seconds(60));
    }
    // Finds the upscale file a run would write for this still at the fixture masters' 320 × 180
    // size, in the project's own cache root and at the current intensity; empty when none exists.
    std::optional<fs::path> upscaleOf(AppState& model, const QuillmarkProject& owner,
                                      const CandidateFrame& frame,
                                      StillUpscale engine = StillUpscale::lanczos) {
        return StillPixels::existingUpscale(frame, engine, 320, 180, model.folders().cacheRoot(owner),
                                            model.exportOptions().upscaleIntensity);
    }

    // Distinct status texts in the order they appeared.
    std::vector<std::string> statuses;
    // Distinct progress fractions in the order they appeared.
    std::vector<double> progress;
};

// Three refusals in turn: no project at all, a project with no stills, and the Original engine,
// which every still already counts as having. None of them may leave a run or its task active.
TEST_F(BulkUpscaleTest, StartsThatDoNothingSayWhy) {
    AppState& model = start({});
    model.rescue().startBulkUpscale(BulkUpscaleChoice::local(StillUpscale::lanczos));
    EXPECT_EQ(model.statusMessage(), nothingToUpscaleMessage);

    model.addEmptyProject();
    model.rescue().startBulkUpscale(BulkUpscaleChoice::local(StillUpscale::lanczos));
    EXPECT_EQ(model.statusMessage(), noStillsToUpscaleMessage);

    // A default still is enough for the empty-project refusal to stop applying.
    model.updateSelectedProject([](QuillmarkProject& owner) { owner.frames.push_back(CandidateFrame{}); });
    model.rescue().startBulkUpscale(BulkUpscaleChoice::local(StillUpscale::original));
    EXPECT_EQ(model.statusMessage(), "Every still already has Original.");
    EXPECT_FALSE(model.rescue().state().isBulkUpscaling);
    EXPECT_FALSE(AppStateTestAccess::bulkUpscaleTask(model).isActive());
}

// Stills 1, 4 and 8 are upscaled directly beforehand, so the run finds 3 of 10 done and writes the
// other 7.
TEST_F(BulkUpscaleTest, TenStillsWithThreeDoneWriteSevenAndSaySo) {
    const QuillmarkProject owner = project("Ten", "red", 10);
    AppState& model = start({owner});
    for (const std::size_t done : {1, 4, 8})
        upscaleOneStill(owner.frames[done], StillUpscale::lanczos, 320, 180, model.folders().cacheRoot(owner),
                        model.master().masterFrameSource(owner), model.exportOptions().upscaleIntensity, {});
    // Recording starts after the pre-upscales so only the run's own messages are captured.
    follow(model);

    model.rescue().startBulkUpscale(BulkUpscaleChoice::local(StillUpscale::lanczos));
    EXPECT_TRUE(model.rescue().state().isBulkUpscaling);
    // A second start while one runs changes nothing.
    model.rescue().startBulkUpscale(BulkUpscaleChoice::local(StillUpscale::metalFX));
    ASSERT_TRUE(waitForEnd(model));

    // At least the skip notice, the first step and the summary must have been shown.
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses[0], "Fast 2× \u00b7 skipping 3 already done");
    EXPECT_EQ(statuses[1], "Fast 2× \u00b7 1 of 7");
    EXPECT_EQ(statuses.back(), "Fast 2× finished. 7 written, 3 already on this computer.");
    // One step per written still: progress starts at 0, gains 1/7 as each of the 7 finishes, and
    // ends at exactly 1. The three skipped stills add no steps.
    const std::vector<double> expected = {0, 1.0 / 7, 2.0 / 7, 3.0 / 7, 4.0 / 7, 5.0 / 7, 6.0 / 7, 1};
    EXPECT_EQ(progress, expected);
    for (const CandidateFrame& frame : owner.frames)
        EXPECT_TRUE(upscaleOf(model, owner, frame)) << frame.timecode();
    EXPECT_FALSE(AppStateTestAccess::bulkUpscaleTask(model).isActive());
}

// Each local tool run appends one "x" line to the runs file, so its line count is the number of
// stills the tool started on.
TEST_F(BulkUpscaleTest, AStopDuringTheThirdOfSevenKeepsTheFirstTwoAndSaysSo) {
    const QuillmarkProject owner = project("Seven", "red", 7);
    AppState& model = start({owner});
    Rescue::recordConsent(false, true);
    const fs::path runs = temp.home() / "tool-runs";
    useLocalModel(model, "echo x >> '" + runs.string() + "'");
    follow(model);
    // Stops as soon as the third of seven stills is announced, i.e. while it is running.
    QObject::connect(&model, &AppState::statusMessageChanged, [&] {
        if (model.statusMessage() == "Creative upscale \u00b7 3 of 7")
            model.rescue().stopBulkUpscale();
    });

    model.rescue().startBulkUpscale(BulkUpscaleChoice::creative());
    ASSERT_TRUE(waitForEnd(model));

    EXPECT_EQ(model.statusMessage(), upscaleStoppedMessage);
    // Progress stays at two sevenths, even though the third still's file is expected to exist
    // below.
    EXPECT_DOUBLE_EQ(model.rescue().state().bulkUpscaleProgress, 2.0 / 7);
    // The Rescue under way when the stop came is not cut short; no later still is started.
    EXPECT_EQ(readFileContents(runs), "x\nx\nx\n");
    // Exactly stills 0, 1 and 2 have rescued files; stills 3 to 6 were never started.
    for (std::size_t index = 0; index < 7; ++index)
        EXPECT_EQ(hasRescuedFile(still(model, owner.id, index)), index < 3) << index;
}

// Throwing from a status handler makes the failure happen in the main-thread code that starts a
// still, not inside the still's own work.
TEST_F(BulkUpscaleTest, AFaultOutsideOneStillsUpscaleEndsTheRunAndShows) {
    const QuillmarkProject owner = project("Three", "red", 3);
    AppState& model = start({owner});
    Rescue::recordConsent(false, true);
    useLocalModel(model, "true");
    // The second Rescue fails while it is being started on the main thread,
    // as a full disk or a store fault would, outside the Rescue's own run.
    int starts = 0;
    QObject::connect(&model, &AppState::statusMessageChanged, [&] {
        // Counts each time a still's local run is announced and throws on the second.
        if (model.statusMessage() == Rescue::runningLocalModel && ++starts == 2)
            throw std::runtime_error("The cache disk went away.");
    });

    model.rescue().startBulkUpscale(BulkUpscaleChoice::creative());
    ASSERT_TRUE(waitForEnd(model));

    // The exception's text becomes the status, the task ends, and starts staying at 2 shows no
    // third still was tried.
    EXPECT_EQ(model.statusMessage(), "The cache disk went away.");
    EXPECT_FALSE(AppStateTestAccess::bulkUpscaleTask(model).isActive());
    EXPECT_EQ(starts, 2);
}

// Changing the selected project partway through must not move the run's remaining work to the
// newly selected project.
TEST_F(BulkUpscaleTest, SwitchingTheSelectionKeepsEveryUpscaleInTheRunProjectsColour) {
    const QuillmarkProject red = project("Red", "red", 3);
    const QuillmarkProject blue = project("Blue", "blue", 3);
    AppState& model = start({red, blue});
    model.setSelectedProjectID(red.id);
    // Switches to blue while the second of red's three stills is announced.
    QObject::connect(&model, &AppState::statusMessageChanged, [&] {
        if (model.statusMessage() == "Fast 2× \u00b7 2 of 3")
            model.setSelectedProjectID(blue.id);
    });

    model.rescue().startBulkUpscale(BulkUpscaleChoice::local(StillUpscale::lanczos));
    ASSERT_TRUE(waitForEnd(model));

    EXPECT_EQ(model.selectedProjectID(), blue.id);
    EXPECT_EQ(model.statusMessage(), "Fast 2× finished. 3 written.");
    // All three red stills were upscaled in red's cache and look red; blue, selected for the last
    // still, got none.
    for (const CandidateFrame& frame : red.frames) {
        const auto file = upscaleOf(model, red, frame);
        ASSERT_TRUE(file) << frame.timecode();
        EXPECT_TRUE(test::isMostly(QImage(QString::fromStdString(file->string())), Qt::red))
            << frame.timecode();
    }
    for (const CandidateFrame& frame : blue.frames)
        EXPECT_FALSE(upscaleOf(model, blue, frame));
}

} // namespace
} // namespace quillmark
