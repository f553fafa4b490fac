/*
 * Drives the per-tab download of the export controller through a loaded app model. It checks the
 * status line set when a tab has nothing to download, and the dated folder written for the desk
 * tab. Each test saves a one-project library into the temporary home and starts the model through
 * the harness with a recording revealer. It then reads the results from the status message, the
 * revealed windows and the files on disk. Folder-picker answers are queued on the harness dialogs
 * before a download asks for a destination.
 */
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "platform/foundation/AtomicFile.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class AppStateDownloadViewTest : public test::TempHomeTest {
  protected:
    // Writes the project as the only entry of the stored library before the harness starts, so the
    // model loads it as it would from disk. The revealer is wired in so a test can see which
    // folders a finished download opens.
    AppState& start(QuillmarkProject project) {
        AppServices services;
        services.seams.revealer = &revealer;
        PersistedState stored;
        stored.projects = {std::move(project)};
        test::writeLibrary(stored);
        return harness.startLoaded(services);
    }

    test::AppStateHarness harness;
    RecordingRevealer revealer;
};

TEST_F(AppStateDownloadViewTest, RefusalsNameTheTab) {
    QuillmarkProject project = test::namedProject("Neon Rivers");
    // The vocal stem path names a file that is never written, so the audio tab has no stem to
    // copy.
    project.vocalStemPath = (temp.home() / "deleted.wav").string();
    CandidateFrame plain;
    plain.id = Uuid::random();
    project.frames = {plain};
    AppState& model = start(project);
    model.exports().downloadView(ViewDownloadSection::audio, ViewDownloadQuality::configured());
    EXPECT_EQ(model.statusMessage(), "No stems on this tab to download.");
    // The selection holds only a non-hero still, so the hero tab has nothing to offer.
    model.exports().downloadView(ViewDownloadSection::hero, ViewDownloadQuality::configured(), {plain.id});
    EXPECT_EQ(model.statusMessage(), "No hero stills on this tab to download.");
    ExportOptions options = model.exportOptions();
    options.socialFormats.clear();
    model.setExportOptions(options);
    // The social refusal is checked only when clearing the list really leaves no resolved social
    // size.
    if (model.exportOptions().resolvedSocialFormats().empty()) {
        model.exports().downloadView(ViewDownloadSection::stills, ViewDownloadQuality::social());
        EXPECT_EQ(model.statusMessage(), "Tick at least one social size in Export.");
    }
    test::runPendingEvents();
    // No folder dialog was requested, so each refusal happens before a destination is picked.
    EXPECT_TRUE(harness.dialogs.openRequests.empty());
}

TEST_F(AppStateDownloadViewTest, DeskDownloadWritesStemsAndLyricsIntoADatedFolder) {
    QuillmarkProject project = test::namedProject("Neon Rivers");
    // The vocal stem has no extension, yet its copy is expected as neon-rivers-vocals.wav.
    project.vocalStemPath = test::writeTextFile(temp.home() / "stems" / "vocals", "v").string();
    project.instrumentalStemPath = test::writeTextFile(temp.home() / "stems" / "inst.aif", "i").string();
    project.transcript = {TranscriptSegment{.start = 1, .duration = 2, .text = "Hello"}};
    const fs::path chosen = temp.home() / "Chosen";
    fs::create_directories(chosen);
    AppState& model = start(project);
    EXPECT_TRUE(model.exports().hasViewDownloadContent(ViewDownloadSection::desk));
    // One answer per download, both naming the same directory, so the second dated folder collides
    // with the first and takes the -2 suffix.
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{chosen});
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{chosen});

    model.exports().downloadView(ViewDownloadSection::desk, ViewDownloadQuality::configured());
    // The download finishes through the event loop; each finished download adds one revealed
    // window.
    ASSERT_TRUE(test::runEventsUntil([&] { return revealer.windows.size() == 1; }));
    model.exports().downloadView(ViewDownloadSection::desk, ViewDownloadQuality::configured());
    ASSERT_TRUE(test::runEventsUntil([&] { return revealer.windows.size() == 2; }));

    const fs::path first = revealer.windows[0].at(0);
    const fs::path second = revealer.windows[1].at(0);
    EXPECT_EQ(second.filename().string(), first.filename().string() + "-2");
    EXPECT_TRUE(first.filename().string().starts_with("neon-rivers-desk-"));
    // Five files are the two stems plus the lyrics as SRT, TXT and VTT; the summary names only the
    // folder, not its full path.
    EXPECT_EQ(model.statusMessage(), "Downloaded 5 files to " + second.filename().string() + ".");
    EXPECT_EQ(readFileContents(first / "neon-rivers-vocals.wav"), "v");
    EXPECT_EQ(readFileContents(first / "neon-rivers-instrumental.aif"), "i");
    // The cue ends at start 1 plus duration 2, which is 3 seconds.
    EXPECT_EQ(readFileContents(first / "lyrics.srt"), "1\n00:00:01,000 --> 00:00:03,000\nHello\n");
    EXPECT_EQ(readFileContents(first / "lyrics.txt"), "Hello\n");
    EXPECT_TRUE(fs::exists(first / "lyrics.vtt"));
    EXPECT_FALSE(model.exports().state().isDownloadingView);
}

} // namespace
} // namespace quillmark
