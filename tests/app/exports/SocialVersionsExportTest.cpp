// The export of the kept social versions as verticals: numbered files in
// "<title>-Social", the song or the master's sound, refusals, a failing
// version and a cancel.

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "../SocialFixture.h"
#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "ingest/IngestFiles.h"
#include "platform/foundation/Cancelled.h"
#include "social/SocialComposerError.h"
#include "social/SocialVersionWriter.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::version;

// Inherits the social fixture, whose start, exportable, project, exports folder, revealer, master,
// song and temp the tests below use.
class SocialVersionsExportTest : public test::SocialFixture {};

// Holds the arguments that one call of the stubbed writer receives, so that the first test can
// check file naming and the choice of audio after the run.
struct RenderCall {
    std::vector<fs::path> sources;
    fs::path audio;
    fs::path destination;
};

TEST_F(SocialVersionsExportTest, ExportNumbersTheKeptVersionsAndRevealsTheFolder) {
    std::vector<RenderCall> calls;
    AppServices services;
    // The stub stands in for the composer. It records each call and writes a small text file at
    // the destination, so the export finds a file where each vertical should be.
    services.engines.writeSocialVersion = [&](const SocialVersion&, const std::vector<fs::path>& sources,
                                              const fs::path& audio, const std::vector<TranscriptSegment>&,
                                              const fs::path& destination, std::stop_token) {
        calls.push_back({sources, audio, destination});
        test::writeTextFile(destination, "vertical");
    };
    AppState& model = start(exportable(false), services);
    // The phase is already exporting when the call returns, but the work only finishes while
    // events run. runEventsUntil pumps events until the phase moves on, and the ASSERT stops the
    // test if it never does.
    model.exports().exportSocialVersions();
    EXPECT_EQ(project().phase, JobPhase::exporting);
    ASSERT_TRUE(test::runEventsUntil([&] { return project().phase != JobPhase::exporting; }));

    // The folder is made canonical because the recorded destinations are compared as exact paths.
    const fs::path folder = fs::canonical(exports) / "AC-DC-Social";
    ASSERT_EQ(calls.size(), 2u);
    // Each kept version gets a two-digit index starting at 01, in kept order, followed by its
    // style, look and framing.
    EXPECT_EQ(calls[0].destination, folder / "01-Clean-Natural-Story.mp4");
    EXPECT_EQ(calls[1].destination, folder / "02-Poster-Film-Close-up.mp4");
    // The test expects exportable(false) to give no song, so the audio passed to the writer is the
    // first visual source.
    EXPECT_EQ(calls[0].audio, calls[0].sources.front()) << "no song: the master's sound";
    EXPECT_EQ(project().phase, JobPhase::completed);
    EXPECT_EQ(project().progress, 1.0);
    EXPECT_EQ(project().lastExportFolderPath, folder.string());
    EXPECT_EQ(model.statusMessage(), "Exported 2 vertical MP4s.");
    // A finished export opens exactly one window, and that window shows only the new folder.
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{folder});
}

TEST_F(SocialVersionsExportTest, ARealRenderWritesTheKeptVerticalWithTheSong) {
    // Skips the test when ffmpeg is not installed, because this render is real.
    QM_REQUIRE_FFMPEG();
    AppServices services;
    services.engines.writeSocialVersion = SocialComposer::writeSocialVersion;
    QuillmarkProject stored = exportable(true);
    // The master is 4 s of 320x240 picture at 24 fps, encoded as H.264 yuv420p. The song is a 4 s
    // tone.
    master = test::makeMedia(
        temp.home(), "master.mp4",
        test::args({test::testPicture(4, 320, 240, 24), {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    song = test::makeMedia(temp.home(), "song.wav", test::testTone(4));
    stored.sourceBookmark = makeBookmark(master);
    stored.audioBookmark = makeBookmark(song);
    // Keeps one version that starts 1 s into the master and lasts 1.5 s, with a single cut that
    // covers the whole range.
    SocialVersion kept = version(CaptionStyle::clean, SocialLook::natural, SocialFraming::center);
    kept.rangeStart = 1;
    kept.rangeDuration = 1.5;
    kept.cuts = {SocialCut{Uuid::random(), 0, 1.5, 0.5, 0}};
    stored.socialVersions = {kept};
    AppState& model = start(stored, services);

    model.exports().exportSocialVersions();
    ASSERT_TRUE(test::runEventsUntil([&] { return project().phase != JobPhase::exporting; },
                                     std::chrono::minutes(2)));
    EXPECT_EQ(project().phase, JobPhase::completed) << model.statusMessage();
    const fs::path file = fs::canonical(exports) / "AC-DC-Social" / "01-Clean-Natural-Center.mp4";
    const test::ToolRun video =
        test::runTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                                  "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of",
                                  "csv=p=0", file.string()});
    // The output is a vertical 1080x1920 file at 24/1. It has 36 frames because 1.5 s × 24 fps =
    // 36.
    EXPECT_EQ(video.output, "h264,1080,1920,24/1,36\n");
    const test::ToolRun audio =
        test::runTool("ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries",
                                  "stream=codec_name,duration", "-of", "csv=p=0", file.string()});
    // The audio is AAC and its length is within 0.1 s of the range, so the 4 s song is trimmed to
    // 1.5 s.
    EXPECT_EQ(audio.output.substr(0, 4), "aac,");
    EXPECT_NEAR(std::stod(audio.output.substr(4)), 1.5, 0.1);
}

TEST_F(SocialVersionsExportTest, RefusalsAFailingSecondVersionAndCancel) {
    int rendered = 0;
    // The flag is atomic so that the writer sees the switch to blocking mode that the test makes
    // later.
    std::atomic<bool> block{false};
    std::mutex mutex;
    std::condition_variable_any changed;
    AppServices services;
    services.engines.writeSocialVersion = [&](const SocialVersion&, const std::vector<fs::path>&,
                                              const fs::path&, const std::vector<TranscriptSegment>&,
                                              const fs::path& destination, std::stop_token stop) {
        if (block) {
            std::unique_lock lock(mutex);
            // The predicate never holds, so this wait returns only when the stop token is
            // requested. The writer then throws Cancelled, as an interrupted render would.
            changed.wait(lock, stop, [] { return false; });
            throw Cancelled();
        }
        // The first call writes its file and the second fails. This shows that a failure partway
        // through leaves the earlier output on disk.
        if (++rendered == 2)
            throw SocialComposerError::cannotWrite();
        test::writeTextFile(destination, "vertical");
    };
    QuillmarkProject stored = exportable(true);
    AppState& model = start(stored, services);

    // With no kept version, the export is refused at once and the status says why.
    model.updateSelectedProject([](QuillmarkProject& p) {
        for (SocialVersion& v : p.socialVersions)
            v.isKept = false;
    });
    model.exports().exportSocialVersions();
    EXPECT_EQ(model.statusMessage(), "Keep at least one social version.");
    model.updateSelectedProject([](QuillmarkProject& p) { p.sourceBookmark.reset(); });
    model.exports().exportSocialVersions();
    EXPECT_EQ(model.statusMessage(), "Choose a visual source and an export folder.");
    EXPECT_FALSE(test::AppStateTestAccess::tasks(model).activeTask.isActive());

    // Restores the stored project, so both versions are kept again and the source is back.
    model.updateSelectedProject([&](QuillmarkProject& p) { p = stored; });
    model.exports().exportSocialVersions();
    ASSERT_TRUE(test::runEventsUntil([&] { return project().phase == JobPhase::failed; }));
    EXPECT_EQ(model.statusMessage(), "A vertical MP4 could not be written.");
    const fs::path folder = fs::canonical(exports) / "AC-DC-Social";
    EXPECT_TRUE(fs::exists(folder / "01-Clean-Natural-Story.mp4")) << "earlier files stay";

    // In blocking mode the next export waits inside the writer. Cancelling the active task
    // requests its stop token, and the phase ends as cancelled.
    block = true;
    model.exports().exportSocialVersions();
    AppStateTestAccess::tasks(model).activeTask.cancel();
    ASSERT_TRUE(test::runEventsUntil([&] { return project().phase == JobPhase::cancelled; }));
}

} // namespace
} // namespace quillmark
