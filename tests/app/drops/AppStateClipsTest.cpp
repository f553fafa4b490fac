/*
 * Tests the worker-side clip building for a project's motions. Each test sets up a selected
 * project through the clip fixture and programs the fake writer's bodies, places and per-call
 * hook. It then runs buildClipFiles on a worker while the main event loop turns, and checks
 * progress, status text, the pack step's skip state and the saved library. Hooks that read model
 * state go through callOnMainBlocking because the writer is called off the main thread.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/drops/ClipFilesFixture.h"
#include "app/intake/ClipFileRuns.h"
#include "app/tasks/MainThread.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class AppStateClipsTest : public test::ClipFilesFixture {
  protected:
    // Every motion gets the body "clip", so each call writes a file unless a test removes or
    // redirects that motion's entry.
    AppState& start(int motionCount) { return ClipFilesFixture::start(motionCount, "clip"); }

    void build(AppState& model, bool announce) {
        // ASSERT_TRUE in a void helper returns only from build, so a run that never finishes fails
        // the test, but the caller's later checks still run.
        ASSERT_TRUE(test::runOnWorker(
            [&](std::stop_token token) {
                // The clip engine is read from the model's services, which the fixture filled with
                // the writer's function before loading, so every clip passes through the writer's
                // hook.
                buildClipFiles(&model, projectID, master, announce, model.services().engines.cachedMotionClip,
                               token);
            },
            stop));
        // Flushing queued saves here lets readLibrary see the clip paths the run stored.
        AppStateTestAccess::flushWrites(model);
    }

    // The master path need not exist, because the writer ignores its first argument.
    fs::path master = "/masters/master.mp4";
};

TEST_F(AppStateClipsTest, EveryClipIsCutWithProgressAndItsPathIsSaved) {
    AppState& model = start(4);
    std::vector<double> progress;
    // The hook runs just before each write, so each entry shows the progress left by the previous
    // clip.
    writer.beforeWrite = [&](int) {
        progress.push_back(
            callOnMainBlocking(&model, stop.get_token(), [&] { return model.selectedProject()->progress; }));
    };
    build(model, false);

    // Entries rise by 0.0875, which is 0.35 spread over four clips. Before the third write the
    // value is 0.6 + 2 × 0.0875 = 0.775.
    const std::vector<double> expected{0.6, 0.6875, 0.775, 0.8625};
    ASSERT_EQ(progress.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_NEAR(progress[index], expected[index], 1e-12);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Building clips  1 / 4", "Building clips  2 / 4",
                                                  "Building clips  3 / 4", "Building clips  4 / 4"}));
    // Once the run has ended, no step is offered for skipping.
    EXPECT_FALSE(model.packJob().state().skippableStep);
    const auto saved = test::readLibrary().projects.at(0).motions;
    ASSERT_EQ(saved.size(), 4u);
    for (const auto& motion : saved) {
        // Each path is the writer's default place under the cache folder, which shows the build
        // passed the cache folder as the target folder.
        EXPECT_EQ(motion.filePath,
                  (model.cacheFolder() / "MotionClips" / (motion.id.toString() + ".mp4")).string());
        EXPECT_TRUE(fs::exists(motion.filePath));
    }

    // Four stored paths give the plural sentence.
    AppStateTestAccess::announceClipCount(model, projectID);
    EXPECT_EQ(model.statusMessage(), "Cut 4 clips from audio moments.");
}

TEST_F(AppStateClipsTest, UnchangedPathsAndFailedClipsChangeNothing) {
    AppState& model = start(2);
    const auto motions = model.packJob().motions(projectID);
    // The first clip comes back where it already was, the second fails.
    const fs::path kept = temp.home() / "kept.mp4";
    // Sending the first write to the path already stored makes its result equal to the old value.
    writer.places[motions[0].id] = kept;
    // With no body, the writer returns nullopt for the second motion, which counts as a failed
    // clip.
    writer.bodies.erase(motions[1].id);
    model.updateSelectedProject(
        [&](QuillmarkProject& project) { project.motions[0].filePath = kept.string(); });
    const auto before = *model.selectedProject();

    build(model, false);
    // Both clips were still attempted. Neither result changed a motion, so updatedAt also stays as
    // it was.
    EXPECT_EQ(writer.calls().size(), 2u);
    EXPECT_EQ(model.selectedProject()->motions, before.motions);
    EXPECT_EQ(model.selectedProject()->updatedAt, before.updatedAt);

    // A progress line is set first. The two checks that follow show the count replaces it only
    // when at least one clip path exists.
    model.setStatus("Building clips  2 / 2");
    AppStateTestAccess::announceClipCount(model, projectID);
    // Only the first motion has a path, so the singular form is used.
    EXPECT_EQ(model.statusMessage(), "Cut 1 clip from audio moments.");
    model.updateSelectedProject([](QuillmarkProject& project) { project.motions[0].filePath.clear(); });
    model.setStatus("Building clips  2 / 2");
    AppStateTestAccess::announceClipCount(model, projectID);
    // With no paths left, the earlier status stays.
    EXPECT_EQ(model.statusMessage(), "Building clips  2 / 2");
    // Announcing for an unknown project must not fail. The next line only confirms that such an ID
    // has no motions.
    AppStateTestAccess::announceClipCount(model, Uuid::random());
    EXPECT_TRUE(model.packJob().motions(Uuid::random()).empty());
}

TEST_F(AppStateClipsTest, SkippingThePackClipStepKeepsTheClipsWrittenSoFar) {
    AppState& model = start(5);
    std::vector<std::optional<PackStepSkip>> skippable;
    // On call number 1, the second clip, the skip flag is set on the main thread, and the build
    // writes nothing after that clip.
    writer.beforeWrite = [&](int call) {
        callOnMainBlocking(&model, stop.get_token(), [&] {
            skippable.push_back(model.packJob().state().skippableStep);
            if (call == 1)
                AppStateTestAccess::packJob(model).clipsSkipped = true;
        });
    };
    build(model, true);

    // The run ends after the second clip, so three of the five motions are never passed to the
    // writer.
    EXPECT_EQ(writer.calls().size(), 2u);
    // Both calls saw clips offered as the skippable step while the run was going.
    EXPECT_EQ(skippable,
              (std::vector<std::optional<PackStepSkip>>{PackStepSkip::clips, PackStepSkip::clips}));
    EXPECT_FALSE(model.packJob().state().skippableStep);
    // With announce set, the skip message replaces the clip count.
    EXPECT_EQ(model.statusMessage(), "Skipped clips. Continuing the pack.");
    const auto motions = model.packJob().motions(projectID);
    // Clips written before the skip keep their paths, while later motions stay empty.
    EXPECT_FALSE(motions[0].filePath.empty());
    EXPECT_FALSE(motions[1].filePath.empty());
    EXPECT_TRUE(motions[2].filePath.empty());
}

TEST_F(AppStateClipsTest, AStoppedRunLeavesTheProjectAlone) {
    AppState& model = start(3);
    // Requesting stop inside the first call ends the run after that single clip.
    writer.beforeWrite = [&](int) { stop.request_stop(); };
    const auto before = *model.selectedProject();
    build(model, false);
    EXPECT_EQ(writer.calls().size(), 1u);
    // Even though the first clip was written, no path reaches the project.
    EXPECT_EQ(model.selectedProject()->motions, before.motions);
}

TEST_F(AppStateClipsTest, AProjectWithoutMotionsRunsNoClip) {
    AppState& model = start(0);
    model.setStatus("Master added.");
    build(model, true);
    // With no motions there is nothing to cut. Even with announce set, the earlier status stays.
    EXPECT_TRUE(writer.calls().empty());
    EXPECT_EQ(model.statusMessage(), "Master added.");
}

} // namespace
} // namespace quillmark
