// Quitting while a pack export and an all-videos export run: the first quit
// step stops and joins both and applies their ends, so after the last save
// neither the library, the model nor the export folders change any more.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/share/ShareController.h"
#include "app/exports/ExportController.h"
#include "platform/foundation/AtomicFile.h"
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
using namespace std::chrono_literals;

// Every path below `folder`, for telling whether anything was written since.
std::set<std::string> tree(const fs::path& folder) {
    // Relative paths let two snapshots of the same folder be compared as sets. The recursive
    // iterator throws if the folder does not exist.
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(entry.path().lexically_relative(folder).string());
    return paths;
}

// Each test builds its own library and starts its own model from the harness.
class AppStateQuitJobsTest : public test::TempHomeTest {
  protected:
    test::AppStateHarness harness;
    RecordingRevealer revealer;
};

TEST_F(AppStateQuitJobsTest, NothingChangesAfterTheLastSave) {
    // Skips without ffmpeg, which builds a 12-second 640x360 H.264 master with a 440 Hz tone.
    QM_REQUIRE_FFMPEG();
    const fs::path master =
        test::makeMedia(temp.home(), "master.mp4",
                        test::args({{"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=12", "-f",
                                     "lavfi", "-i", "sine=frequency=440:duration=12"},
                                    {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}}));
    const fs::path exports = temp.home() / "Exports";
    const fs::path chosen = temp.home() / "Chosen";
    fs::create_directories(exports);
    fs::create_directories(chosen);
    QuillmarkProject project = test::namedProject("Moonrise");
    project.sourceBookmark = makeBookmark(master);
    project.sourceWidth = 640;
    project.sourceHeight = 360;
    project.sourceDuration = 12;
    // Twelve selected stills, half a second into each second, and twelve one-second clips give
    // both jobs many items to work through.
    for (int i = 0; i < 12; ++i) {
        CandidateFrame still;
        still.id = Uuid::random();
        still.timestamp = i + 0.5;
        still.isSelected = true;
        project.frames.push_back(still);
        MotionCandidate clip;
        clip.id = Uuid::random();
        clip.start = i;
        clip.duration = 1;
        project.motions.push_back(clip);
    }
    PersistedState stored;
    stored.projects = {project};
    stored.library.exportBookmark = makeBookmark(exports);
    // Social formats, MP4 and GIF output are all switched off in the stored export options.
    stored.exportOptions.socialFormats = {};
    stored.exportOptions.includeMP4 = false;
    stored.exportOptions.includeGIF = false;
    test::writeLibrary(stored);
    AppServices services;
    services.seams.revealer = &revealer;
    AppState& model = harness.startLoaded(services);
    // A single folder answer, taken by the all-videos download.
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{chosen});

    // The wait on isDownloadingView shows that the download has begun before the pack export is
    // started.
    model.exports().exportAllVideos(false);
    ASSERT_TRUE(test::runEventsUntil([&] { return model.exports().state().isDownloadingView; }));
    model.exports().exportPack();
    // Progress above zero means the pack export is under way; the wait allows up to 120 seconds.
    ASSERT_TRUE(test::runEventsUntil([&] { return model.project(project.id)->progress > 0; }, 120s));

    // The quit sequence: stop and join, stop the preview, save.
    model.stopAndJoinJobs();
    // After stopAndJoinJobs, no task is active and no export task runs. The flags and phase
    // already show each job's end, with no later event needed.
    EXPECT_FALSE(test::AppStateTestAccess::tasks(model).activeTask.isActive());
    EXPECT_FALSE(AppStateTestAccess::viewDownloadTask(model.exports()).isActive());
    EXPECT_EQ(model.exports().exportTasks().runningCount(), 0u);
    EXPECT_FALSE(model.exports().state().isDownloadingView) << "the download's stopped end was applied";
    EXPECT_NE(model.project(project.id)->phase, JobPhase::exporting) << "the export's end was applied";
    model.share().stopSharePreview();
    model.saveLibrary();
    harness.waitForWrites();

    // Snapshots taken after the last save; everything checked below must still equal them.
    const std::string library = readFileContents(libraryFileURL());
    const auto exported = tree(exports);
    const auto downloaded = tree(chosen);
    // Counts every later emission of these model signals and of the export controller's changed
    // signal.
    int changes = 0;
    for (auto signal : {&AppState::projectListChanged, &AppState::statusMessageChanged, &AppState::reviewChanged,
                        &AppState::libraryChanged})
        QObject::connect(&model, signal, &model, [&changes] { ++changes; });
    for (auto signal : {&AppState::projectChanged, &AppState::progressChanged})
        QObject::connect(&model, signal, &model, [&changes] { ++changes; });
    QObject::connect(&model.exports(), &ExportController::changed, &model, [&changes] { ++changes; });
    // Lets any queued work run; with both jobs joined, none of it should emit a signal or write a
    // file.
    test::runPendingEvents();
    harness.waitForWrites();
    EXPECT_EQ(changes, 0) << "the model changed after the last save";
    EXPECT_EQ(readFileContents(libraryFileURL()), library);
    EXPECT_EQ(tree(exports), exported);
    EXPECT_EQ(tree(chosen), downloaded);
    // A name containing "(exporting)" is a staging folder that the stopped export failed to
    // remove.
    for (const std::string& path : exported)
        EXPECT_EQ(path.find("(exporting)"), std::string::npos) << "a staging folder was left: " << path;
    // The stopped download's dated folder is removed from the chosen directory, leaving it empty.
    EXPECT_TRUE(downloaded.empty()) << "the stopped download's folder goes";
}

} // namespace
} // namespace quillmark
