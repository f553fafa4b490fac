/*
 * Tests rebuilding a project's clips at full picture size through the app model. It checks the
 * status line for each clip and the closing count, which existing files count as rebuilt, and the
 * runs that stop early or do nothing. The fixture starts a model with a given number of clips and
 * a fake writer; tests set the writer's bodies, places and a hook that runs before each write.
 * Each rebuild runs on a worker with the fixture's stop source. Library writes are then flushed so
 * the saved state can be read back.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/drops/ClipFilesFixture.h"
#include "app/drops/ProjectClipFiles.h"
#include "app/intake/ClipFileRuns.h"
#include "app/tasks/MainThread.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class AppStateClipsRebuildTest : public test::ClipFilesFixture {
  protected:
    // Every clip the writer produces has the body "full-size clip".
    AppState& start(int motionCount) { return ClipFilesFixture::start(motionCount, "full-size clip"); }

    void rebuild(AppState& model) {
        // Fails the test if the worker does not finish; the token comes from the fixture's stop
        // source, so a test can cancel mid-run.
        ASSERT_TRUE(test::runOnWorker(
            [&](std::stop_token token) {
                rebuildClipsAtFullSize(&model, model, projectID, "/m/master.mp4",
                                       model.services().engines.cachedMotionClip, token);
            },
            stop));
        // Flushes pending library writes so readLibrary sees the paths the rebuild stored.
        AppStateTestAccess::flushWrites(model);
    }

    fs::path clipFile(const std::string& name, const std::string& body) {
        return test::writeTextFile(temp.home() / "Clips" / name, body);
    }
};

TEST_F(AppStateClipsRebuildTest, EveryNewClipCountsAndTheLastSentenceSaysHowMany) {
    AppState& model = start(3);
    rebuild(model);
    // Each per-clip line has no full stop. The closing sentence gives the count and ends with one.
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Rebuilding clip 1 at full picture size, with audio",
                            "Rebuilding clip 2 at full picture size, with audio",
                            "Rebuilding clip 3 at full picture size, with audio",
                            "Rebuilt 3 clips at the master's picture size, with audio.",
                        }));
    const auto saved = test::readLibrary().projects.at(0).motions;
    for (const auto& motion : saved)
        EXPECT_TRUE(fs::exists(motion.filePath)) << motion.filePath;
}

TEST_F(AppStateClipsRebuildTest, AClipAtTheSamePathCountsOnlyWhenItsKnownSizeChanged) {
    AppState& model = start(4);
    const auto motions = model.packJob().motions(projectID);
    // 0: same path, other size → counts. 1: same path, same size → does not.
    // 2: same path, the old size unreadable → does not. 3: no file before → counts.
    const fs::path grown = clipFile("grown.mp4", "old");
    const fs::path same = clipFile("same.mp4", "full-size clip");
    const fs::path unread = temp.home() / "Clips" / "unread.mp4";
    // Places where the writer puts the first three clips; the fourth goes to the fixture's default
    // place.
    writer.places = {{motions[0].id, grown}, {motions[1].id, same}, {motions[2].id, unread}};
    model.updateSelectedProject([&](QuillmarkProject& project) {
        setClipFile(project, grown.string(), motions[0].id);
        setClipFile(project, same.string(), motions[1].id);
        setClipFile(project, unread.string(), motions[2].id);
    });

    rebuild(model);
    // All four clips are written, even though only two count as rebuilt.
    EXPECT_EQ(writer.calls().size(), 4u);
    EXPECT_EQ(model.statusMessage(), "Rebuilt 2 clips at the master's picture size, with audio.");
    const auto saved = test::readLibrary().projects.at(0).motions;
    EXPECT_EQ(saved[0].filePath, grown.string());
    EXPECT_FALSE(saved[3].filePath.empty());
}

TEST_F(AppStateClipsRebuildTest, OneRebuiltClipIsSaidInTheSingular) {
    AppState& model = start(2);
    // Without a body the writer fails for that clip. It is skipped, its path stays empty and the
    // closing count is singular.
    writer.bodies.erase(model.packJob().motions(projectID)[1].id); // cannot be written: skipped
    rebuild(model);
    EXPECT_EQ(model.statusMessage(), "Rebuilt 1 clip at the master's picture size, with audio.");
    EXPECT_TRUE(model.packJob().motions(projectID)[1].filePath.empty());
}

TEST_F(AppStateClipsRebuildTest, NothingRunsForABusyProjectOrOneWithoutClips) {
    AppState& model = start(2);
    model.setStatus("Ready.");
    // A project that is analyzing, and then one with no clips, both start nothing and leave the
    // status line as it was.
    model.updateSelectedProject([](QuillmarkProject& project) { project.phase = JobPhase::analyzing; });
    rebuild(model);
    model.updateSelectedProject([](QuillmarkProject& project) {
        project.phase = JobPhase::idle;
        project.motions.clear();
    });
    rebuild(model);
    EXPECT_TRUE(writer.calls().empty());
    EXPECT_EQ(model.statusMessage(), "Ready.");
}

TEST_F(AppStateClipsRebuildTest, ASelectionChangeStopsBeforeTheNextClipWithoutAClosingSentence) {
    AppState& model = start(3);
    // During the first write the main thread adds a project, which changes the selection. The run
    // stops before the second clip, and the last per-clip line stays.
    writer.beforeWrite = [&](int call) {
        if (call == 0)
            callOnMainBlocking(&model, stop.get_token(), [&] { model.addEmptyProject(); });
    };
    rebuild(model);
    EXPECT_EQ(writer.calls().size(), 1u);
    EXPECT_EQ(model.statusMessage(), "Rebuilding clip 1 at full picture size, with audio");
}

TEST_F(AppStateClipsRebuildTest, ACancelledRebuildStopsWithoutAClosingSentence) {
    AppState& model = start(3);
    model.setStatus("Ready.");
    // Cancelling during the first write stops after one call. The status ends as "Ready." with no
    // closing sentence.
    writer.beforeWrite = [&](int) { stop.request_stop(); };
    rebuild(model);
    EXPECT_EQ(writer.calls().size(), 1u);
    EXPECT_EQ(model.statusMessage(), "Ready.");
}

TEST(ProjectClipFilesTest, PathsGoOnlyToTheClipsNamed) {
    QuillmarkProject project;
    project.motions.resize(2);
    for (auto& motion : project.motions)
        motion.id = Uuid::random();
    const auto first = project.motions[0].id;
    // A path for an id not in the project is ignored.
    applyClipFiles(project, {{first, "/c/1.mp4"}, {Uuid::random(), "/c/x.mp4"}});
    EXPECT_EQ(project.motions[0].filePath, "/c/1.mp4");
    EXPECT_EQ(project.motions[1].filePath, "");
    const auto before = project;
    setClipFile(project, "/c/none.mp4", Uuid::random());
    // An unknown id leaves the whole project unchanged.
    EXPECT_EQ(project, before);
}

} // namespace
} // namespace quillmark
