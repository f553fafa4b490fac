/*
 * Draws the lyrics desk and the audio desk, first with a filled project and then with an emptied
 * one, each in light and then dark, saving every picture and checking a few sampled pixels against
 * the palette. The fixture writes one project into the stored library and starts the harness
 * loaded, with the appearance engine wired to applyStudioAppearance, so a model appearance change
 * also restyles the application. Each pass switches the appearance first and only then builds a
 * fresh desk, so the desk is built and painted under the new look. Both tests reuse one model and
 * empty the stored project through updateProject rather than starting again.
 */
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "support/EventLoop.h"
#include "support/FakeMediaBackend.h"
#include "support/MediaFixtures.h"
#include "support/TranscriptBuilders.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/player/AudioDesk.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/LyricCardList.h"
#include "ui/player/LyricLineCard.h"
#include "ui/player/LyricsDesk.h"
#include "ui/player/StemCard.h"
#include "ui/shell/ToolbarTestSupport.h"

namespace quillmark {
namespace {

// Draws both desks in the light and the dark appearance, checks the colours
// a studio sees first and keeps the pictures under "shots" (and in
// $QM_SHOT_DIR when set) to look at.
class DesksLookTest : public test::AppearanceRestoringTest {
  protected:
    // Clears updatedAt, stores the project as the library's only project and starts the harness
    // from that library. The appearance hook is what lets setAppearance below reach the
    // application's palette and style.
    AppState& start(QuillmarkProject project) {
        project.updatedAt = {};
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        AppServices services;
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        return harness.startLoaded(std::move(services));
    }

    // Unlike a shot that shows the view itself, this one expects the caller to have shown it
    // already. Pending events run first so layout and painting are finished before the grab;
    // saveShot decides where the file goes.
    QImage shot(QWidget& view, const std::string& name) {
        test::runPendingEvents();
        const QImage picture = view.grab().toImage();
        test::saveShot(picture, name + ".png");
        return picture;
    }

    // Events queued by the appearance change are run here, so a desk built right after sees the
    // new palette.
    void setAppearance(bool dark) {
        harness.model->setAppearance(dark ? QuillmarkAppearance::dark : QuillmarkAppearance::light);
        test::runPendingEvents();
    }
};

TEST_F(DesksLookTest, TheLyricsDeskDrawsItsCardsOnTheCanvasInBothAppearances) {
    QuillmarkProject project = test::namedProject("Lyrics");
    // A non-empty audio bookmark gives the project audio, so the desk shows lines rather than a
    // no-source state.
    project.audioBookmark = std::vector<std::uint8_t>{1};
    project.transcriptStatus = TranscriptStatus::complete;
    // Includes a line with empty text and one near the minute mark, so the shot shows those cases
    // too.
    project.transcript = {test::line(3.2, 2.4, "City lights are calling out my name"),
                          test::line(7.9, 3.0, "We run until the morning"), test::line(12.5, 15.0, ""),
                          test::line(59.6, 2.0, "Hold the line tonight")};
    AppState& model = start(project);
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        LyricsDesk desk(model);
        desk.resize(960, 620);
        desk.show();
        const QImage picture = shot(desk, dark ? "lyrics-desk-dark" : "lyrics-desk-light");
        // Two pixels in from the left and three up from the bottom lies outside any card, on the
        // canvas.
        EXPECT_EQ(picture.pixelColor(2, picture.height() - 3).rgb(), StudioPalette::canvas().rgb());
        LyricLineCard* card = desk.list().cards().front();
        const QPoint inside = card->mapTo(&desk, QPoint(card->width() / 2, card->height() - 4));
        // Sampled near the card's bottom middle and compared with nearColor, so a near match
        // passes as well as an exact one.
        EXPECT_TRUE(test::nearColor(picture.pixelColor(inside), StudioPalette::card()));
    }

    QuillmarkProject empty = test::namedProject("Empty");
    empty.audioBookmark = std::vector<std::uint8_t>{1};
    // Clearing the transcript of the stored project through the same model gives the empty desk
    // without restarting the harness.
    model.updateProject(
        project.id, [](QuillmarkProject& changed) { changed.transcript.clear(); }, ProjectSave::unsaved);
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        LyricsDesk desk(model);
        desk.resize(960, 420);
        desk.show();
        shot(desk, dark ? "lyrics-empty-dark" : "lyrics-empty-light");
    }
}

TEST_F(DesksLookTest, TheAudioDeskDrawsItsStemCardsAndInventoryInBothAppearances) {
    if (!test::mediaToolsAvailable())
        GTEST_SKIP() << "ffmpeg is needed to make the stem files";
    namespace fs = std::filesystem;
    // The stems live under the temporary home's cache folder, created here before ffmpeg writes
    // into it.
    const fs::path stems = temp.home() / "cache" / "stems";
    fs::create_directories(stems);
    QuillmarkProject project = test::namedProject("Audio");
    project.sourceBookmark = std::vector<std::uint8_t>{1};
    project.sourceDisplayName = "first-dance.mov";
    // Each stem is a two-second sine tone from ffmpeg's lavfi source: 440 Hz for the vocals, 170
    // Hz for the instrumental.
    project.vocalStemPath =
        test::makeMedia(stems, "vocals.wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=2"}).string();
    project.instrumentalStemPath =
        test::makeMedia(stems, "instrumental.wav", {"-f", "lavfi", "-i", "sine=frequency=170:duration=2"})
            .string();
    // Counts for the inventory: 42 stills and 6 clips, where only the first of each gets a path.
    project.frames.resize(42);
    project.frames.front().thumbnailPath = (temp.home() / "cache" / "still-0.jpg").string();
    project.motions.resize(6);
    project.motions.front().filePath = (temp.home() / "cache" / "clip-0.mp4").string();
    project.lastExportFolderPath = (temp.home() / "Videos" / "Quillmark Exports" / "Audio").string();
    AppState& model = start(project);
    // Every player the desk asks for runs on the fake backend, with a probe that always answers
    // true and an empty string from the third callback.
    const AudioDesk::PlayerFactory fakePlayers = [] {
        return std::make_unique<ClipPlayerController>(
            std::make_unique<test::FakeMediaBackend>(),
            [](const fs::path&, std::stop_token) { return std::optional<bool>(true); },
            [](const fs::path&) { return std::string(); });
    };
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        AudioDesk desk(model, fakePlayers);
        desk.resize(960, 1080);
        desk.show();
        const QImage picture = shot(desk, dark ? "audio-desk-dark" : "audio-desk-light");
        EXPECT_EQ(picture.pixelColor(4, 4).rgb(), StudioPalette::canvas().rgb());
        // The middle of the vocals card's well must show the picture background, and a point six
        // pixels below the card's top edge must show the card colour.
        QWidget& well = desk.vocalsCard().well();
        const QPoint inWell = well.mapTo(&desk, QPoint(well.width() / 2, well.height() / 2));
        EXPECT_TRUE(test::nearColor(picture.pixelColor(inWell), StudioPalette::pictureBackground()));
        const QPoint inCard = desk.vocalsCard().mapTo(&desk, QPoint(desk.vocalsCard().width() / 2, 6));
        EXPECT_TRUE(test::nearColor(picture.pixelColor(inCard), StudioPalette::card()));
    }

    // A project with nothing made yet.
    model.updateProject(
        project.id,
        [](QuillmarkProject& changed) {
            // Every source, stem, still, clip and export folder is removed, so the second pair of
            // shots shows a project with nothing made.
            changed.sourceBookmark.reset();
            changed.vocalStemPath.clear();
            changed.instrumentalStemPath.clear();
            changed.frames.clear();
            changed.motions.clear();
            changed.lastExportFolderPath.clear();
        },
        ProjectSave::unsaved);
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        AudioDesk desk(model, fakePlayers);
        desk.resize(960, 1000);
        desk.show();
        shot(desk, dark ? "audio-desk-empty-dark" : "audio-desk-empty-light");
    }
}

} // namespace
} // namespace quillmark
