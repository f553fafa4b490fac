/*
 * Drives the all-videos export through AppState and its ExportController. It covers the refusals
 * before any folder panel, the panel answered from the harness's queued answers, and the
 * background job seen through DownloadState. The final status line and the reveal of the finished
 * folder are checked too. Tests pump the Qt event loop until a condition holds, and those needing
 * ffmpeg are skipped without it.
 */
#include <algorithm>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

MotionCandidate clip(double start, double duration, std::string filePath = {}) {
    MotionCandidate made;
    made.id = Uuid::random();
    made.start = start;
    made.duration = duration;
    made.filePath = std::move(filePath);
    return made;
}

class AppStateAllVideosTest : public test::TempHomeTest {
  protected:
    // The recording revealer is put into the services so tests can see which folder gets shown.
    AppState& start(QuillmarkProject project) {
        AppServices services;
        services.seams.revealer = &revealer;
        PersistedState stored;
        stored.projects = {std::move(project)};
        test::writeLibrary(stored);
        return harness.startLoaded(services);
    }

    // Also sets master so a test can delete the file later; the grant and the 640×360 size are
    // stored on the project.
    QuillmarkProject withMaster(double seconds) {
        QuillmarkProject project = test::namedProject("Moonrise");
        master = test::makeMedia(
            temp.home(), "master.mp4",
            test::args(
                {{"-f", "lavfi", "-i", fmt::format("testsrc2=size=640x360:rate=25:duration={}", seconds),
                  "-f", "lavfi", "-i", fmt::format("sine=frequency=440:duration={}", seconds)},
                 {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}}));
        project.sourceBookmark = makeBookmark(master);
        project.sourceWidth = 640;
        project.sourceHeight = 360;
        return project;
    }

    const DownloadState& download() { return harness.model->exports().state(); }
    const std::string& status() { return harness.model->statusMessage(); }

    test::AppStateHarness harness;
    RecordingRevealer revealer;
    fs::path master;
};

// Each refusal comes before any master check: no clips is reported first, with wording that
// depends on whether photos were asked for. With a clip but no master grant, the refusal asks for
// a master.
TEST_F(AppStateAllVideosTest, RefusesWithoutClipsBeforeAskingForAMaster) {
    QuillmarkProject bare = test::namedProject("Moonrise");
    AppState& model = start(bare);
    model.exports().exportAllVideos(false);
    EXPECT_EQ(model.statusMessage(), "No clips to export.");
    model.exports().exportAllVideos(true);
    EXPECT_EQ(model.statusMessage(), "No clips or photos to export.");
    model.updateSelectedProject([](QuillmarkProject& project) { project.motions = {clip(1, 1)}; });
    model.exports().exportAllVideos(false);
    EXPECT_EQ(model.statusMessage(), "Load a master first.");
    // Queued events are run so that any panel request or started download would show up before the
    // checks.
    test::runPendingEvents();
    EXPECT_TRUE(harness.dialogs.openRequests.empty());
    EXPECT_FALSE(download().isDownloadingView);
}

TEST_F(AppStateAllVideosTest, EveryClipFinishedIsCopiedWithTheMasterGone) {
    QM_REQUIRE_FFMPEG();
    QuillmarkProject project = withMaster(1);
    fs::create_directories(temp.home() / "clips");
    const fs::path first = test::makeMedia(
        temp.home() / "clips", "a.mp4", test::args({test::testPicture(0.5, 640, 360), {"-c:v", "libx264"}}));
    const fs::path second = test::makeMedia(
        temp.home() / "clips", "b.mp4", test::args({test::testPicture(0.5, 360, 640), {"-c:v", "libx264"}}));
    // Listed out of start order: the clip at 3 s becomes 001, and 75.4 s becomes 01-15 in the
    // second name.
    project.motions = {clip(75.4, 2, second.string()), clip(3, 2, first.string())};
    // The master is gone, yet both clips have finished files, so the export can still succeed by
    // copying.
    fs::remove(master);
    const fs::path chosen = temp.home() / "Chosen";
    // A folder with the plain name already exists, so the job writes into moonrise-videos-2.
    fs::create_directories(chosen / "moonrise-videos");
    AppState& model = start(project);
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{chosen});

    model.exports().exportAllVideos(false);
    // First wait for the panel request, then for the download view to end.
    ASSERT_TRUE(test::runEventsUntil([&] { return !harness.dialogs.openRequests.empty(); }));
    ASSERT_TRUE(test::runEventsUntil([&] { return !download().isDownloadingView; }));

    const fs::path folder = chosen / "moonrise-videos-2";
    EXPECT_EQ(
        model.statusMessage(),
        "Saved 2 high-resolution videos to moonrise-videos-2. 2 files already on this computer were copied.");
    // Equal sizes show the finished files were copied rather than rendered again.
    EXPECT_EQ(fs::file_size(folder / "moonrise-clip-001-00-03.mp4"), fs::file_size(first));
    EXPECT_EQ(fs::file_size(folder / "moonrise-clip-002-01-15.mp4"), fs::file_size(second));
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{folder});
    EXPECT_EQ(download().viewDownloadProgress, 0);
    EXPECT_EQ(harness.dialogs.openRequests[0].title, "Export all videos");
}

TEST_F(AppStateAllVideosTest, ANewerExportIntoTheSameFolderSurvivesTheOlderOnesCancel) {
    QM_REQUIRE_FFMPEG();
    // Twelve one-second clips with no files must all be rendered, which keeps the job running long
    // enough to cancel.
    QuillmarkProject project = withMaster(12);
    for (int i = 0; i < 12; ++i)
        project.motions.push_back(clip(i, 1));
    const fs::path chosen = temp.home() / "Chosen";
    fs::create_directories(chosen);
    AppState& model = start(project);
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{chosen});
    // One queued answer for each export call.
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{chosen});
    // What a view following the exports hears.
    std::vector<DownloadState> announced;
    // Records the DownloadState at each change signal.
    QObject::connect(&model.exports(), &ExportController::changed, &model,
                     [&] { announced.push_back(download()); });

    model.exports().exportAllVideos(false);
    model.exports().exportAllVideos(false);
    const fs::path older = chosen / "moonrise-videos";
    const fs::path newer = chosen / "moonrise-videos-2";
    // The second export takes over: the older job's folder is removed while the newer one's
    // remains, and the older cancel does not set the status line.
    ASSERT_TRUE(test::runEventsUntil([&] { return fs::exists(newer) && !fs::exists(older); }));
    test::runPendingEvents();
    EXPECT_NE(model.statusMessage(), "Export cancelled.");
    EXPECT_TRUE(fs::is_directory(newer));
    EXPECT_TRUE(download().isDownloadingView);

    ASSERT_TRUE(test::runEventsUntil([&] { return download().viewDownloadProgress > 0; }));
    // The status changes and the download view ends at once; the job's own end later reports the
    // cancelled export, removes its folder and reveals nothing.
    model.exports().cancelViewDownload();
    EXPECT_EQ(model.statusMessage(), "Download cancelled.");
    EXPECT_FALSE(download().isDownloadingView);
    ASSERT_TRUE(test::runEventsUntil([&] { return model.statusMessage() == "Export cancelled."; }));
    EXPECT_FALSE(fs::exists(newer));
    EXPECT_TRUE(revealer.windows.empty());
    EXPECT_TRUE(std::any_of(announced.begin(), announced.end(),
                            [](const DownloadState& state) { return state.isDownloadingView; }));
    ASSERT_FALSE(announced.empty());
    // The final change signal carries a default DownloadState.
    EXPECT_EQ(announced.back(), DownloadState{}) << "the end of the download is announced";
}

} // namespace
} // namespace quillmark
