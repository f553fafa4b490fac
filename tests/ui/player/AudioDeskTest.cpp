/*
 * Tests the audio desk: its two stem cards, the file inventory rows, the reveal buttons and the
 * split buttons, all driven by an AppState loaded from a library written to the temporary home.
 * Each test calls start, which writes one project as the only stored project and wires the
 * recording revealer into the services. It then builds the desk with fakePlayers, which records
 * every fake backend in creation order, or with the desk's default player. Later project edits go
 * through model.updateProject, and the desk is read back right after. SetUp skips every test when
 * ffmpeg is missing, because withStems renders real WAV files.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/FakeMediaBackend.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioText.h"
#include "ui/player/AudioDesk.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/ProjectFileRowView.h"
#include "ui/player/StemCard.h"
#include "ui/shell/ToolbarTestSupport.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class AudioDeskTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        // The skip covers every test in the fixture, including the one that never calls withStems.
        if (!test::mediaToolsAvailable())
            GTEST_SKIP() << "ffmpeg is needed to make the stem files";
    }

    // updatedAt is cleared before the project is written. The returned model belongs to harness,
    // so it lives as long as the fixture.
    AppState& start(QuillmarkProject project) {
        project.updatedAt = {};
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        AppServices services;
        services.seams.revealer = &revealer;
        return harness.startLoaded(std::move(services));
    }

    // Each desk player on a fake media player the test can watch.
    AudioDesk::PlayerFactory fakePlayers() {
        // Each call makes a new fake backend and keeps a raw pointer to it in fakes before the
        // unique_ptr moves into the controller, so fakes[0] is the first player the desk asks for.
        // The controller's two callbacks return true (as an optional) for any path, and an empty
        // string.
        return [this] {
            auto backend = std::make_unique<test::FakeMediaBackend>();
            fakes.push_back(backend.get());
            return std::make_unique<ClipPlayerController>(
                std::move(backend),
                [](const fs::path&, std::stop_token) { return std::optional<bool>(true); },
                [](const fs::path&) { return std::string(); });
        };
    }

    QuillmarkProject withStems() {
        QuillmarkProject project = test::namedProject("Stems");
        project.audioBookmark = std::vector<std::uint8_t>{1};
        project.audioDisplayName = "song.wav";
        // Two real, different tones, so the model counts them as a usable pair.
        const fs::path folder = temp.home() / "stems";
        fs::create_directories(folder);
        vocalsFile = test::makeMedia(
            folder, "vocals.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2"});
        instrumentalFile =
            test::makeMedia(folder, "instrumental.wav",
                            {"-f", "lavfi", "-i", "sine=frequency=170:sample_rate=44100:duration=2"});
        project.vocalStemPath = vocalsFile.string();
        project.instrumentalStemPath = instrumentalFile.string();
        return project;
    }

    test::AppStateHarness harness;
    RecordingRevealer revealer;
    std::vector<test::FakeMediaBackend*> fakes;
    fs::path vocalsFile;
    fs::path instrumentalFile;
};

TEST_F(AudioDeskTest, StemsLoadWhenShownPlayOnTheirOwnAndHidingTheDeskPausesBoth) {
    AppState& model = start(withStems());
    AudioDesk desk(model, fakePlayers());
    desk.resize(900, 700);
    desk.show();
    test::runPendingEvents();
    // Two fakes mean the desk built one player per stem, vocals first. Each load records the file
    // and a 640x360 picture limit.
    ASSERT_EQ(fakes.size(), 2u);
    ASSERT_TRUE(desk.vocalsCard().showsPlayer());
    ASSERT_EQ(fakes[0]->loads().size(), 1u);
    EXPECT_EQ(fakes[0]->loads().back().file, vocalsFile);
    EXPECT_EQ(fakes[0]->loads().back().maxPicture, QSize(640, 360));
    EXPECT_EQ(fakes[1]->loads().back().file, instrumentalFile);
    EXPECT_FALSE(desk.vocals().usesMasterTransportGain());
    EXPECT_EQ(desk.vocalsCard().fileName().text(), "vocals.wav");

    // Both play buttons are clicked in turn and both players keep playing, so starting one stem
    // does not stop the other.
    test::mouseClick(desk.vocalsCard().playButton());
    test::mouseClick(desk.instrumentalCard().playButton());
    EXPECT_TRUE(fakes[0]->isPlaying());
    EXPECT_TRUE(fakes[1]->isPlaying());
    EXPECT_EQ(desk.vocalsCard().playButton().text(), "Pause");

    // Hiding the desk pauses both the fake backends and the desk's own players, and the play
    // button title goes back to "Play".
    desk.hide();
    EXPECT_FALSE(fakes[0]->isPlaying());
    EXPECT_FALSE(fakes[1]->isPlaying());
    EXPECT_FALSE(desk.vocals().isPlaying());
    EXPECT_FALSE(desk.instrumental().isPlaying());
    EXPECT_EQ(desk.vocalsCard().playButton().text(), "Play");

    // Back on screen, each well loads its stem again.
    desk.show();
    test::runPendingEvents();
    // A second load on each fake shows that the desk loads its stems on every show, not just the
    // first.
    EXPECT_EQ(fakes[0]->loads().size(), 2u);
    EXPECT_EQ(fakes[1]->loads().size(), 2u);
}

TEST_F(AudioDeskTest, EachRevealShowsOnlyItsOwnFileAndAGoneStemReadsNotSplit) {
    AppState& model = start(withStems());
    AudioDesk desk(model, fakePlayers());
    desk.resize(900, 700);
    desk.show();
    test::runPendingEvents();
    // The desk lists nine rows in the inventory order, so rows 2 and 3 are vocals and
    // instrumental. With both stems present, the split button offers a re-split.
    ASSERT_EQ(desk.rows().size(), 9u);
    EXPECT_EQ(desk.splitButton().text(), "Re-split stems");

    test::mouseClick(desk.vocalsCard().revealButton());
    test::mouseClick(desk.instrumentalCard().revealButton());
    test::mouseClick(desk.rows()[2]->revealButton());
    test::mouseClick(desk.rows()[3]->revealButton());
    using Windows = std::vector<std::vector<fs::path>>;
    // Each reveal passes exactly one path, in click order: the two card buttons, then the vocals
    // and instrumental rows.
    EXPECT_EQ(revealer.windows,
              (Windows{{vocalsFile}, {instrumentalFile}, {vocalsFile}, {instrumentalFile}}));

    // The vocals file goes: the next draw shows the card's and the row's
    // missing state and the button titled for a first split.
    fs::remove(vocalsFile);
    // The artist edit has nothing to do with the stems. It only makes the model report a change,
    // and that change makes the desk check the files again and find the vocals gone.
    model.updateProject(
        model.selectedProject()->id, [](QuillmarkProject& project) { project.artist = "Stems again"; },
        ProjectSave::unsaved);
    EXPECT_FALSE(desk.vocalsCard().showsPlayer());
    EXPECT_TRUE(desk.vocalsCard().missingText().isVisible());
    EXPECT_EQ(desk.vocalsCard().missingText().text(), "Not split yet. Run stems from this tab.");
    EXPECT_EQ(desk.rows()[2]->detail().text(), "Not split yet");
    EXPECT_TRUE(desk.rows()[2]->notMadeText().isVisible());
    EXPECT_FALSE(desk.rows()[2]->revealButton().isVisible());
    EXPECT_TRUE(desk.instrumentalCard().showsPlayer());
    EXPECT_EQ(desk.splitButton().text(), "Split stems");
}

TEST_F(AudioDeskTest, TheSplitButtonsFollowTheSourcesAndTheRunningJob) {
    // A project with no song: the split button reads "Split stems" but is disabled, the lyric
    // split is hidden, and row 1 reads "No song file". Row 8, the project cache, can still be
    // revealed.
    QuillmarkProject bare = test::namedProject("Bare");
    AppState& model = start(bare);
    AudioDesk desk(model, fakePlayers());
    desk.resize(900, 700);
    desk.show();
    test::runPendingEvents();
    EXPECT_EQ(desk.splitButton().text(), "Split stems");
    EXPECT_FALSE(desk.splitButton().isEnabled());
    EXPECT_FALSE(desk.splitWithLyricsButton().isVisible());
    EXPECT_EQ(desk.rows()[1]->detail().text(), "No song file");
    EXPECT_TRUE(desk.rows()[8]->revealButton().isVisible()) << "the project cache is always offered";
    EXPECT_EQ(desk.rows()[8]->detail().text(), "App cache");
    EXPECT_FALSE(desk.vocalsCard().showsPlayer());

    const Uuid id = model.selectedProject()->id;
    // Giving the project a song bookmark and name enables the split, shows and enables the lyric
    // split, and row 1 then shows the song's name.
    model.updateProject(
        id,
        [](QuillmarkProject& project) {
            project.audioBookmark = std::vector<std::uint8_t>{1};
            project.audioDisplayName = "song.wav";
        },
        ProjectSave::unsaved);
    EXPECT_TRUE(desk.splitButton().isEnabled());
    EXPECT_TRUE(desk.splitWithLyricsButton().isVisible());
    EXPECT_TRUE(desk.splitWithLyricsButton().isEnabled());
    EXPECT_EQ(desk.rows()[1]->detail().text(), "song.wav");

    // While the job phase is analyzing, both split buttons are disabled but the inventory reveals
    // stay enabled.
    model.updateProject(
        id, [](QuillmarkProject& project) { project.phase = JobPhase::analyzing; }, ProjectSave::unsaved);
    EXPECT_FALSE(desk.splitButton().isEnabled());
    EXPECT_FALSE(desk.splitWithLyricsButton().isEnabled());
    EXPECT_TRUE(desk.rows()[8]->revealButton().isEnabled()) << "the inventory still works";
}

TEST_F(AudioDeskTest, OnTheDesktopPlayerARealStemLoadsWholeAndPlays) {
    AppState& model = start(withStems());
    // No player factory, so the desk uses its own player and decodes the real two-second file. The
    // wait ends once the duration passes 1.5 s, and on a timeout it prints the desk's failure
    // message.
    AudioDesk desk(model);
    desk.resize(900, 700);
    desk.show();
    ASSERT_TRUE(test::runEventsUntil([&] { return desk.vocals().durationSeconds() > 1.5; }))
        << desk.vocals().failureMessage();
    EXPECT_NEAR(desk.vocals().durationSeconds(), 2.0, 0.1);
    EXPECT_FALSE(desk.vocals().cannotPreview());
    test::mouseClick(desk.vocalsCard().playButton());
    ASSERT_TRUE(test::runEventsUntil([&] { return desk.vocals().isPlaying(); }));
    // Hiding must pause both the desk's stem wrapper and the player underneath it.
    desk.hide();
    EXPECT_FALSE(desk.vocals().isPlaying());
    EXPECT_FALSE(desk.vocals().player().isPlaying());
}

} // namespace
} // namespace quillmark
