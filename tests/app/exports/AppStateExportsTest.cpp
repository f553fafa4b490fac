/*
 * Drives the export actions of AppState from end to end, against small masters that ffmpeg builds
 * in a temporary home. The harness's scripted dialogs answer every save and open panel, and a
 * RecordingRevealer captures each reveal. Each test writes a stored library, starts the model,
 * calls an action on model.exports(), and then pumps the event loop until the status line shows
 * the expected text, because the panels and writers run only after the action returns. The checks
 * cover the refusals given before any panel, the names suggested, the files written and revealed,
 * a stale master grant, and jobs that keep to their own master after the selection moves.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <QImage>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/system/grants/Bookmarks.h"
#include "stills/pictures/StillImages.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far from the solid red of the other master: a picture of many colours.
bool isSolidRed(const QImage& picture) {
    // Samples roughly an 8×8 grid. The step is size/8+1, and the +1 keeps it at least 1 for
    // pictures narrower than 8 pixels. For 360 rows the step is 46, which visits rows 0, 46, …
    // 322: eight rows in all.
    for (int y = 0; y < picture.height(); y += picture.height() / 8 + 1)
        for (int x = 0; x < picture.width(); x += picture.width() / 8 + 1) {
            const QColor c = picture.pixelColor(x, y);
            // Loose bounds rather than an exact colour, so the drift from x264 and JPEG encoding
            // still reads as red. A single sample outside the bounds settles the answer as not
            // red.
            if (c.red() < 180 || c.green() > 80 || c.blue() > 80)
                return false;
        }
    // Every sample passed. A picture with no rows also reaches this line and counts as red.
    return true;
}

// Gives each test a fresh temporary home with a media folder for the masters and an out folder for
// the exports, and keeps the projects it built so their IDs can be used later.
class AppStateExportsTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        QM_REQUIRE_FFMPEG();
        media = temp.home() / "media";
        fs::create_directories(media);
        out = temp.home() / "out";
        fs::create_directories(out);
    }

    fs::path makeMaster(const std::string& name, const std::string& picture) {
        // Two seconds of 640x360 H.264 at 25 fps, with a 440 Hz AAC tone. A source that already
        // carries options gets ":" so that the size and rate join them, for example
        // "color=c=red:size=640x360:rate=25:duration=2". A bare name gets "=", giving
        // "testsrc2=size=…".
        return test::makeMedia(media, name,
                               {"-f", "lavfi", "-i",
                                picture + (picture.find('=') == std::string::npos ? "=" : ":") +
                                    "size=640x360:rate=25:duration=2",
                                "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264",
                                "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    }

    QuillmarkProject projectWith(const std::string& artist, const fs::path& master) {
        QuillmarkProject project = test::namedProject(artist);
        // The bookmark pins this exact file. The stale-grant test relies on that when it swaps in
        // another file at the same path.
        project.sourceBookmark = makeBookmark(master);
        project.sourceWidth = 640;
        project.sourceHeight = 360;
        project.sourceDuration = 2;
        // One kept clip from 0.5 s lasting 1 s. It is the clip that exportClip and
        // exportSelectedClip find, and its start shows as "00-01" in the suggested names.
        MotionCandidate clip;
        clip.start = 0.5;
        clip.duration = 1;
        clip.isSelected = true;
        project.motions = {clip};
        return project;
    }

    // Nova's master is the test picture; Red's is a solid colour.
    AppState& start(const std::vector<QuillmarkProject>& projects) {
        // Written as the stored library before startLoaded, so the model loads these projects the
        // way it would at launch. The revealer seam routes every reveal into the fixture's
        // recorder.
        PersistedState stored;
        stored.projects = projects;
        test::writeLibrary(stored);
        AppServices services;
        services.seams.revealer = &revealer;
        return harness.startLoaded(services);
    }

    AppState& startTwo() {
        // Nova comes first. The tests below expect Nova to be the selected project right after
        // loading, and they switch to Red themselves.
        nova = projectWith("Nova", makeMaster("nova.mp4", "testsrc2"));
        red = projectWith("Red", makeMaster("red.mp4", "color=c=red"));
        return start({nova, red});
    }

    bool waitForStatus(const std::string& text) {
        // Export work ends through events posted back to this loop, so the wait keeps pumping
        // events, for at most 120 s.
        return test::runEventsUntil([&] { return harness.model->statusMessage() == text; }, 120s);
    }

    test::AppStateHarness harness;
    RecordingRevealer revealer;
    QuillmarkProject nova, red;
    fs::path media, out;
};

// Every status below is read right after the call, with no events pumped. This shows that each
// refusal is decided synchronously, before any panel is queued.
TEST_F(AppStateExportsTest, RefusalsComeBeforeAnyPanel) {
    AppState& model = start({test::namedProject("Empty")});
    const Uuid anyID = Uuid::random();
    // The "Empty" project has no master. The master refusal therefore wins even though the random
    // ID names no clip.
    model.exports().exportClip(anyID, {ClipExportKind::sourceMP4()});
    EXPECT_EQ(model.statusMessage(), "Load a master first.");
    // The status is cleared so that the next expectation can only see the message of its own call.
    model.setStatus("");
    // The selected-clip path checks for a kept clip before the master, so it gives a different
    // refusal from exportClip.
    model.exports().exportSelectedClip({ClipExportKind::sourceMP4()});
    EXPECT_EQ(model.statusMessage(), "Keep a clip first.");
    model.exports().exportStill(1, FrameCropMode::source, std::nullopt, false);
    EXPECT_EQ(model.statusMessage(), "Load a master first.");
    model.setStatus("");
    model.exports().exportCreativeUpscale(anyID);
    EXPECT_EQ(model.statusMessage(), "Load a master first.");

    ExportOptions none = model.exportOptions();
    // With no social size ticked, both social actions refuse for that reason before the master is
    // ever checked.
    none.socialFormats = {};
    model.setExportOptions(none);
    model.exports().exportSocialSizes(1, FrameCropMode::source);
    EXPECT_EQ(model.statusMessage(), "Tick at least one social size in Export.") << "before the master test";
    model.exports().exportClipSocialSizes(anyID, std::nullopt);
    EXPECT_EQ(model.statusMessage(), "Tick a clip size (Story, Shorts, or Canvas) in Export.");
    // Any panel that had been posted would land in the recorded requests now. Both lists stay
    // empty.
    test::runPendingEvents();
    EXPECT_TRUE(harness.dialogs.saveRequests.empty());
    EXPECT_TRUE(harness.dialogs.openRequests.empty());
}

TEST_F(AppStateExportsTest, ClipExportWritesAndRevealsTheFilesTheWriterReturned) {
    AppState& model = startTwo();
    const Uuid clipID = nova.motions[0].id;

    // The master is present now, so an unknown clip ID gets the clip refusal instead.
    model.exports().exportClip(Uuid::random(), {ClipExportKind::sourceMP4()});
    EXPECT_EQ(model.statusMessage(), "Keep a clip first.");

    harness.dialogs.saveAnswers = {out / "chosen.mp4"};
    model.exports().exportClip(clipID, {ClipExportKind::social(SocialFormat::tiktok)});
    // The panel request is queued, not made inside exportClip. It appears only once the loop runs.
    EXPECT_TRUE(harness.dialogs.saveRequests.empty()) << "the panel runs after the action returned";
    ASSERT_TRUE(waitForStatus("Clip saved to chosen.mp4."));
    ASSERT_EQ(harness.dialogs.saveRequests.size(), 1u);
    const SavePanelRequest& asked = harness.dialogs.saveRequests[0];
    EXPECT_EQ(asked.title, "Export Clip");
    EXPECT_EQ(asked.suggestedName, "nova-motion-00-01-tiktok-reels-shorts.mp4");
    EXPECT_EQ(asked.allowedType, FileType::mpeg4Movie);
    // A plan made only of social kinds writes the panel's stem plus the format's suffix, and
    // reveals just that file.
    const fs::path written = out / "chosen-tiktok-reels-shorts.mp4";
    EXPECT_TRUE(fs::exists(written));
    EXPECT_FALSE(fs::exists(out / "chosen.mp4")) << "a social-only plan never writes the panel's name";
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{written});
    EXPECT_EQ(model.statusNotice(), StatusNotice::none);

    // A std::nullopt answer stands for a dismissed panel. The export must then leave the status
    // untouched.
    harness.dialogs.saveAnswers = {std::nullopt};
    model.setStatus("before");
    model.exports().exportSelectedClip({ClipExportKind::gif()});
    test::runPendingEvents();
    // The kept clip is Nova's, and a GIF-only plan restricts the panel to GIF files.
    EXPECT_EQ(harness.dialogs.saveRequests.back().allowedType, FileType::gif) << "the kept clip, GIF only";
    EXPECT_EQ(model.statusMessage(), "before") << "a dismissed panel ends silently";
}

TEST_F(AppStateExportsTest, StaleMasterGrantFailsTheClipExport) {
    AppState& model = startTwo();
    const fs::path master = media / "nova.mp4";
    // The old file is renamed away and Red's master is copied to the same path, so the bookmark no
    // longer resolves to the file it named.
    fs::rename(master, media / "moved.mp4");
    fs::copy_file(media / "red.mp4", master); // another file at the same path
    harness.dialogs.saveAnswers = {out / "clip.mp4"};
    model.exports().exportClip(nova.motions[0].id, {ClipExportKind::sourceMP4()});
    ASSERT_TRUE(waitForStatus("The saved file permission expired. Select the item again."));
    // The failure is recorded on the project, and neither the chosen file nor a reveal appears.
    EXPECT_EQ(model.selectedProject()->phase, JobPhase::failed);
    EXPECT_FALSE(fs::exists(out / "clip.mp4"));
    EXPECT_TRUE(revealer.windows.empty());
}

TEST_F(AppStateExportsTest, StillExportKeepsToItsOwnMasterWhenTheSelectionMoves) {
    AppState& model = startTwo();
    harness.dialogs.saveAnswers = {out / "still.jpg", out / "proof.jpg"};
    // A Lanczos still at 1 s with the source crop. The 640x360 master doubles to 1280x720, and the
    // status calls this "Fast 2×".
    model.exports().exportStill(1.0, FrameCropMode::source, StillUpscale::lanczos, false);
    // The selection moves after the call returns but before its queued panel and worker run. Both
    // must still use Nova.
    model.setSelectedProjectID(red.id); // before the panel and the worker run
    ASSERT_TRUE(waitForStatus("Fast 2× saved to still.jpg."));
    EXPECT_EQ(harness.dialogs.saveRequests[0].suggestedName, "nova-0m01s-source-lanczos-1280x720.jpg");
    const auto written = StillPixels::image((out / "still.jpg").string());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), QSize(1280, 720));
    // Red's master is solid red, and Nova's testsrc2 is not. So a picture that is not red proves
    // the job read its own master.
    EXPECT_FALSE(isSolidRed(*written)) << "the job's own master, not the selected one";
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{out / "still.jpg"});

    // The still format switches to PNG, but the call passes true as its last argument, and that
    // request still asks for JPEG.
    ExportOptions png = model.exportOptions();
    png.stillFormat = StillFormat::png;
    model.setExportOptions(png);
    model.exports().exportStill(1.0, FrameCropMode::source, std::nullopt, true);
    ASSERT_TRUE(waitForStatus("Proof saved to proof.jpg."));
    // rfind at position 0 tests for a prefix. The suggested name starts with proof-red because Red
    // is selected now.
    EXPECT_EQ(harness.dialogs.saveRequests[1].suggestedName.rfind("proof-red-0m01s-source-original", 0), 0u);
    EXPECT_EQ(harness.dialogs.saveRequests[1].allowedType, FileType::jpeg) << "a proof is always JPEG";
    const auto proof = StillPixels::image((out / "proof.jpg").string());
    ASSERT_TRUE(proof);
    // The proof is bounded to 2048 pixels on its longer side.
    EXPECT_LE(std::max(proof->width(), proof->height()), 2048);
}

TEST_F(AppStateExportsTest, AWriteWhoseParentIsAFileFails) {
    AppState& model = startTwo();
    // A regular file is used as the parent folder, so the writer cannot create the still beneath
    // it.
    const fs::path blocker = test::writeTextFile(out / "file.txt", "x");
    harness.dialogs.saveAnswers = {blocker / "still.jpg"};
    model.exports().exportStill(1.0, FrameCropMode::source, std::nullopt, false);
    // The write failure surfaces as the still encoding message and fails the project, while the
    // blocking file keeps its bytes.
    ASSERT_TRUE(waitForStatus("A still image could not be encoded."));
    EXPECT_EQ(model.selectedProject()->phase, JobPhase::failed);
    EXPECT_EQ(readFileContents(blocker), "x");
}

TEST_F(AppStateExportsTest, SocialSizesOfOneTimeKeepToTheJobsMaster) {
    AppState& model = startTwo();
    ExportOptions options = model.exportOptions();
    options.socialFormats = {SocialFormat::igFeed};
    model.setExportOptions(options);
    // The open panel answers with a list of folders. The social sizes go into the one chosen here.
    harness.dialogs.openAnswers = {std::vector<fs::path>{out}};
    // Square crop with Feed ticked yields a 1080x1080 picture. The selection change on the next
    // line must not pull in Red.
    model.exports().exportSocialSizes(1.0, FrameCropMode::square);
    model.setSelectedProjectID(red.id);
    ASSERT_TRUE(waitForStatus("Saved 1 social sizes in out."));
    const auto written =
        StillPixels::image((out / "nova-0m01s-source-original-640x360-ig-feed.jpg").string());
    // The file name keeps the source crop and the 640x360 master size even though a square
    // 1080x1080 picture is written.
    ASSERT_TRUE(written) << "the name says source whatever crop is written";
    EXPECT_EQ(written->size(), QSize(1080, 1080));
    EXPECT_FALSE(isSolidRed(*written));
    // The chosen folder is revealed, not the file inside it.
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{out});
}

// One kept still at 1 s plus the kept clip from projectWith, with Feed and Story ticked. The still
// goes to both sizes and the clip only to Story, which makes 3 files. Each size gets a folder
// named for it, and the files inside keep their plain names.
TEST_F(AppStateExportsTest, SelectionSocialSizesWriteStillsAndClipsIntoSizeFolders) {
    nova = projectWith("Nova", makeMaster("nova.mp4", "testsrc2"));
    CandidateFrame kept;
    kept.timestamp = 1.0;
    kept.isSelected = true;
    nova.frames = {kept};
    AppState& model = start({nova});
    ExportOptions options = model.exportOptions();
    options.socialFormats = {SocialFormat::igFeed, SocialFormat::igStory};
    model.setExportOptions(options);
    harness.dialogs.openAnswers = {std::vector<fs::path>{out}};
    model.exports().exportSocialSizesForSelection();
    ASSERT_TRUE(waitForStatus("Saved 3 social sizes in out."));
    EXPECT_TRUE(fs::exists(out / "IG-Feed-1080×1080" / "nova-0m01s-source-original-640x360.jpg"));
    EXPECT_TRUE(fs::exists(out / "IG-Story-1080×1920" / "nova-0m01s-source-original-640x360.jpg"));
    EXPECT_TRUE(fs::exists(out / "IG-Story-1080×1920" / "nova-motion-00-01.mp4"));
}

TEST_F(AppStateExportsTest, VersionExportsCopyOrRefuse) {
    nova = projectWith("Nova", makeMaster("nova.mp4", "testsrc2"));
    CandidateFrame still;
    still.timestamp = 65.4;
    const fs::path rescued = media / "rescued.jpg";
    // An 800x450 dark green JPEG gives the still a picture on disk. The creative upscale below
    // takes that size.
    QImage picture(800, 450, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString(rescued.string()), "JPEG"));
    still.rescuedPath = rescued.string();
    nova.frames = {still};
    AppState& model = start({nova});

    StillPixels::FinishedExport gone;
    gone.title = "Saved copy";
    // Points at a file that does not exist, so the export refuses at once and raises no panel.
    gone.path = (media / "gone.jpg").string();
    model.exports().exportSavedVersion(gone, still);
    EXPECT_EQ(model.statusMessage(), "Saved copy is no longer on disk.");

    ExportOptions png = model.exportOptions();
    png.stillFormat = StillFormat::png;
    model.setExportOptions(png);
    harness.dialogs.saveAnswers = {out / "creative.png"};
    model.exports().exportCreativeUpscale(still.id);
    ASSERT_TRUE(waitForStatus("Creative upscale saved to creative.png."));
    ASSERT_EQ(harness.dialogs.saveRequests.size(), 1u) << "no panel for the missing version";
    // 65.4 s shows as 1m05s. The crop reads "auto" and the size comes from the 800x450 picture on
    // disk.
    EXPECT_EQ(harness.dialogs.saveRequests[0].suggestedName, "nova-creative-1m05s-auto-800x450.png");
    // Bytes 1 to 3 of a PNG file spell "PNG", which proves the JPEG was encoded again as PNG
    // rather than copied.
    EXPECT_EQ(readFileContents(out / "creative.png").substr(1, 3), "PNG") << "encoded again, never copied";

    // No still has this ID, so there is no creative upscale to export.
    model.exports().exportCreativeUpscale(Uuid::random());
    EXPECT_EQ(model.statusMessage(), "Run Creative upscale on this still first.");
}

} // namespace
} // namespace quillmark
