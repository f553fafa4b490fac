/*
 * Tests the end of a pack job and the background passes that follow it. Finishing marks the
 * project ready, writes the status note and saves, and only afterwards starts a tagging pass that
 * adds tags to stills. Each tagging or expression pass is tied to a generation, so only the newest
 * pass merges its result, and a pass whose project has been deleted changes nothing. The fixture
 * writes the library before the harness starts, so the model loads exactly these projects. Tests
 * wait until the pack workers have ended, then compare the model and the library on disk after
 * harness.waitForWrites.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "app/AppState.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/RealFaces.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Fixture that pairs a temporary home with a model harness and with a separate, manual clock for
// the tag searches.
class PackFinishTaggingTest : public test::TempHomeTest {
  protected:
    // A project of a 10-s song with one still whose thumbnail is a real picture.
    QuillmarkProject projectWithStill(const std::string& name) {
        // The thumbnail is a real white PNG, so the tagging pass has a picture to read; the test
        // that checks for the "white" tag relies on this.
        const fs::path thumbnail = temp.home() / (name + ".png");
        QImage picture(96, 64, QImage::Format_RGB32);
        picture.fill(Qt::white);
        EXPECT_TRUE(picture.save(QString::fromStdString(thumbnail.string())));
        QuillmarkProject project = test::namedProject(name);
        project.sourceDuration = 10;
        CandidateFrame still;
        still.id = Uuid::random();
        still.timestamp = 5;
        still.thumbnailPath = thumbnail.string();
        project.frames = {still};
        return project;
    }

    // The tag searches' limit runs on a clock of their own that stands
    // still, so a slow machine never runs out of time.
    AppState& start(const std::vector<QuillmarkProject>& projects, AppServices services = {}) {
        services.seams.tagClock = &tagClock;
        // The library is written to disk before the harness starts, so startLoaded begins with
        // exactly these projects.
        PersistedState stored;
        stored.projects = projects;
        test::writeLibrary(stored);
        return harness.startLoaded(std::move(services));
    }

    // Waits until no pack worker is running, that is, until every started pass has returned. It
    // returns false if that does not happen within runEventsUntil's limit.
    bool passesEnded(AppState& model) {
        return test::runEventsUntil(
            [&] { return AppStateTestAccess::packWorkers(model).runningCount() == 0; });
    }

    // tagClock is declared before harness, so members are destroyed in reverse order: the harness
    // and its model go first, while the clock they point to still exists.
    test::ManualClock tagClock;
    test::AppStateHarness harness;
};

// The finish runs with stems requested and a stem-split notice pending. The project becomes ready
// with progress 1.0, the notice is appended to the status and then cleared, and the tagging
// generation stays 0 until events run.
TEST_F(PackFinishTaggingTest, TheFinishSavesTheJobWritesTheNoteAndTagsTheProjectAfterwards) {
    const QuillmarkProject song = projectWithStill("Song");
    AppState& model = start({song});
    AppStateTestAccess::packJob(model).stemSplitNotice = "Stem split skipped.";
    PackJob job;
    job.stems = true;

    AppStateTestAccess::finishPackJob(model, job, song.id, false);
    const QuillmarkProject& finished = *model.project(song.id);
    EXPECT_EQ(finished.phase, JobPhase::ready);
    EXPECT_EQ(finished.progress, 1.0);
    EXPECT_EQ(model.statusMessage(), "Could not split stems from this file. Stem split skipped.");
    EXPECT_FALSE(model.packJob().state().stemSplitNotice);
    // The tagging pass starts once the finish has returned.
    EXPECT_EQ(model.packJob().state().taggingGeneration, 0u);
    // The library already holds the ready phase before tagging has run, which shows the finish
    // saved at once.
    harness.waitForWrites();
    EXPECT_EQ(test::readLibrary().projects.at(0).phase, JobPhase::ready);

    // The tagging pass runs in the background, so the test waits until the first still has any
    // tags.
    ASSERT_TRUE(test::runEventsUntil([&] { return !model.project(song.id)->frames[0].tags.empty(); }));
    EXPECT_EQ(model.packJob().state().taggingGeneration, 1u);
    const auto& tags = model.project(song.id)->frames[0].tags;
    EXPECT_NE(std::find(tags.begin(), tags.end(), "white"), tags.end());
    harness.waitForWrites();
    // The merged tags are also saved, and match what the model holds.
    EXPECT_EQ(test::readLibrary().projects.at(0).frames.at(0).tags, tags);
}

// A random id matches no project. The finish still writes a status note with zero counts and
// starts a tagging pass (generation 1), but the existing project stays exactly as it was.
TEST_F(PackFinishTaggingTest, AFinishForADeletedProjectOnlyWritesTheNote) {
    const QuillmarkProject song = projectWithStill("Song");
    AppState& model = start({song});
    const QuillmarkProject before = *model.project(song.id);

    AppStateTestAccess::finishPackJob(model, PackJob{}, Uuid::random(), false);
    EXPECT_EQ(model.statusMessage(), "Ready: 0 heroes, 0 stills, 0 clips.");
    EXPECT_EQ(*model.project(song.id), before);
    ASSERT_TRUE(test::runEventsUntil([&] { return model.packJob().state().taggingGeneration == 1; }));
    EXPECT_TRUE(passesEnded(model));
    // Delivers any merge the ended worker may have queued, so the final comparison sees it.
    test::runPendingEvents();
    EXPECT_EQ(*model.project(song.id), before);
}

// Two passes started back to back raise the generation to 2. Only the second pass's result merges;
// the first project's still stays untagged even though its picture would give tags.
TEST_F(PackFinishTaggingTest, OnlyTheNewestTaggingPassMerges) {
    const QuillmarkProject first = projectWithStill("First");
    const QuillmarkProject second = projectWithStill("Second");
    AppState& model = start({first, second});

    model.packJob().startTaggingPass(first.id);
    model.packJob().startTaggingPass(second.id);
    EXPECT_EQ(model.packJob().state().taggingGeneration, 2u);
    ASSERT_TRUE(passesEnded(model));
    test::runPendingEvents();
    EXPECT_TRUE(model.project(first.id)->frames[0].tags.empty());
    EXPECT_FALSE(model.project(second.id)->frames[0].tags.empty());

    // A pass whose project is deleted meanwhile changes nothing either.
    ASSERT_EQ(model.selectedProjectID(), first.id);
    // This pass belongs to the selected first project, which is deleted before the pass can merge.
    // After the workers end, the project must still be absent, so the late merge did not recreate
    // it.
    model.packJob().startTaggingPass(first.id);
    model.deleteSelectedProject();
    ASSERT_TRUE(passesEnded(model));
    test::runPendingEvents();
    EXPECT_EQ(model.project(first.id), nullptr);
}

// The expression scan stores a smile measure only for stills that have none yet and whose picture
// loads: measured gets a value, kept keeps 0.3, and missing, whose file is absent, stays unset.
TEST_F(PackFinishTaggingTest, TheExpressionScanMeasuresOnlyStillsWithoutAMeasure) {
    // The test skips unless the landmark model and the real face picture are both available.
    if (!vision::landmarkModelAvailable())
        GTEST_SKIP() << "the landmark model of libdlib-data is not installed";
    if (!test::realFace("smiling-man"))
        GTEST_SKIP() << test::realFacesMissing;
    const fs::path face = temp.home() / "face.png";
    ASSERT_TRUE(test::realFace("smiling-man")->save(QString::fromStdString(face.string())));
    QuillmarkProject faces = test::namedProject("Faces");
    CandidateFrame measured;
    measured.id = Uuid::random();
    measured.thumbnailPath = face.string();
    CandidateFrame kept = measured;
    kept.id = Uuid::random();
    kept.scores.smileLift = 0.3;
    CandidateFrame missing = measured;
    missing.id = Uuid::random();
    missing.thumbnailPath = (temp.home() / "gone.png").string();
    faces.frames = {measured, kept, missing};
    const QuillmarkProject other = test::namedProject("Other");
    AppServices services;
    // The engine seam forwards to runExpressionScan, so this test runs the real scan.
    services.engines.expressionScan = [](PackJobController& packJob, const Uuid& projectID) {
        packJob.runExpressionScan(projectID);
    };
    AppState& model = start({other, faces}, std::move(services));
    ASSERT_EQ(model.selectedProjectID(), other.id);

    // A scan replaced by a newer one stores nothing.
    model.packJob().startExpressionTask(faces.id);
    model.packJob().startExpressionTask(other.id);
    AppStateTestAccess::packTasks(model).expressionTask.stopAndJoin();
    test::runPendingEvents();
    EXPECT_FALSE(model.project(faces.id)->frames[0].scores.smileLift);

    // This scan is not replaced, so it runs to the end. The wait is given a longer limit of 30 s.
    model.packJob().startExpressionTask(faces.id);
    ASSERT_TRUE(
        test::runEventsUntil([&] { return !AppStateTestAccess::packTasks(model).expressionTask.isActive(); },
                             std::chrono::seconds(30)));
    const auto& frames = model.project(faces.id)->frames;
    EXPECT_TRUE(frames[0].scores.smileLift);
    EXPECT_EQ(frames[1].scores.smileLift, 0.3);
    EXPECT_FALSE(frames[2].scores.smileLift);
    harness.waitForWrites();
    // Index 1 is the faces project, because it was written second.
    EXPECT_EQ(test::readLibrary().projects.at(1).frames.at(0).scores.smileLift, frames[0].scores.smileLift);
}

} // namespace
} // namespace quillmark
