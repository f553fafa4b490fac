/*
 * Drives AppState::refreshLyricAudioCheck on a selected project whose song has no audio stream,
 * then settles the event loop so the background verdict reaches the model. The tests follow how a
 * verdict sets or clears TranscriptStatus::noAudio, saves it to the library, and shows or removes
 * the no-audio notice. They also cover which project states keep a check from starting, and which
 * verdicts are thrown away. audibleAudioVerdict and withAudioSource are also tested directly.
 */
#include <gtest/gtest.h>

#include "app/intake/AudibleAudio.h"
#include "app/intake/IntakeFixture.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::IntakeTest;

// The no-audio notice, compared word for word against the status line.
constexpr const char* noAudioText =
    "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";
// A repair sentence, set under StatusNotice::audioRepair, that shows a notice of another kind is
// not overwritten.
constexpr const char* repairedText = "The picture was not re-encoded. The audio was made playable.";

class LyricAudioCheckTest : public IntakeTest {
  protected:
    // A selected project whose song is a file without sound.
    AppState& startWithSilentSong() {
        AppState& state = start();
        // The song is an ffmpeg video without any audio stream, so the check must call it silent.
        silent = masterWithoutAudio("silent-song.mp4");
        state.addEmptyProject();
        state.updateSelectedProject(
            [&](QuillmarkProject& project) { project.audioBookmark = makeBookmark(silent); });
        return state;
    }
    // Set by startWithSilentSong and empty until that runs.
    fs::path silent;
};

TEST_F(LyricAudioCheckTest, SongWithoutSoundIsMarkedAndTold) {
    QM_REQUIRE_FFMPEG();
    AppState& state = startWithSilentSong();
    // The check runs in the background; settle waits for it and applies what it posts back to the
    // main thread.
    state.refreshLyricAudioCheck();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.selectedProject()->transcriptStatus, TranscriptStatus::noAudio);
    EXPECT_EQ(state.statusMessage(), noAudioText);
    // Reading the saved library shows the mark is written to disk, not only held in the model.
    EXPECT_EQ(test::readLibrary().projects.front().transcriptStatus, TranscriptStatus::noAudio);

    // A repair sentence in the status line wins over the notice.
    state.updateSelectedProject(
        [](QuillmarkProject& project) { project.transcriptStatus = TranscriptStatus::none; });
    state.setStatusMessage(repairedText, StatusNotice::audioRepair);
    state.refreshLyricAudioCheck();
    ASSERT_TRUE(settle());
    // The mark is set again, but the status line keeps the repair sentence instead of the notice.
    EXPECT_EQ(state.selectedProject()->transcriptStatus, TranscriptStatus::noAudio);
    EXPECT_EQ(state.statusMessage(), repairedText);
}

TEST_F(LyricAudioCheckTest, AnAudibleVocalStemTakesTheMarkBack) {
    QM_REQUIRE_FFMPEG();
    AppState& state = startWithSilentSong();
    const fs::path vocals = test::makeMedia(media, "vocals.wav", test::testTone(1));
    // Starts from an already marked project with its notice showing, as after an earlier silent
    // verdict.
    state.updateSelectedProject([&](QuillmarkProject& project) {
        project.transcriptStatus = TranscriptStatus::noAudio;
        project.vocalStemPath = vocals.string();
    });
    state.setStatusMessage(noAudioText, StatusNotice::noAudio);
    state.refreshLyricAudioCheck();
    // The vocal stem is heard even though the song is silent, so the mark goes back to none and
    // the notice is removed.
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.selectedProject()->transcriptStatus, TranscriptStatus::none);
    EXPECT_EQ(state.statusMessage(), "");
}

TEST_F(LyricAudioCheckTest, NoCheckStartsWhileLyricsExistOrWorkIsUnderWay) {
    QM_REQUIRE_FFMPEG();
    AppState& state = startWithSilentSong();
    TranscriptSegment line;
    line.text = "words";
    // Each blocker alone must keep the check from starting: existing lyrics, analysis or export
    // under way, or no song grant.
    const std::vector<std::function<void(QuillmarkProject&)>> blockers{
        [&](QuillmarkProject& project) { project.transcript = {line}; },
        [](QuillmarkProject& project) { project.phase = JobPhase::analyzing; },
        [](QuillmarkProject& project) { project.phase = JobPhase::exporting; },
        [](QuillmarkProject& project) { project.audioBookmark.reset(); },
    };
    for (const auto& block : blockers) {
        // The project is restored after each blocker so that the next blocker is tested on its
        // own.
        const QuillmarkProject before = *state.selectedProject();
        state.updateSelectedProject(block);
        state.refreshLyricAudioCheck();
        // A refused check starts no task, so no settle is needed to see it.
        EXPECT_FALSE(state.tasks().lyricAudioTask.isActive());
        state.updateSelectedProject([&](QuillmarkProject& project) { project = before; });
    }
    // A master preparation in progress also blocks the check. The flag is set through test access
    // and reset afterwards.
    AppStateTestAccess::master(state).masterPrepareActive = true;
    state.refreshLyricAudioCheck();
    EXPECT_FALSE(state.tasks().lyricAudioTask.isActive());
    AppStateTestAccess::master(state).masterPrepareActive = false;

    // A stale notice goes when the project is not marked.
    state.setStatusMessage(noAudioText, StatusNotice::noAudio);
    state.updateSelectedProject([&](QuillmarkProject& project) { project.transcript = {line}; });
    // The lyrics block the check here, yet the notice is still cleared because this project
    // carries no mark.
    state.refreshLyricAudioCheck();
    EXPECT_EQ(state.statusMessage(), "");
}

TEST_F(LyricAudioCheckTest, VerdictForAnotherSelectionOrUnreadableAudioChangesNothing) {
    QM_REQUIRE_FFMPEG();
    AppState& state = startWithSilentSong();
    // Streamed with each failure below, so a failure tells whether it came from the checked
    // project.
    const Uuid checked = *state.selectedProjectID();
    state.refreshLyricAudioCheck();
    state.addEmptyProject(); // selected before the verdict can arrive
    ASSERT_TRUE(settle());
    // The verdict belonged to an earlier selection, so neither project is marked and no notice
    // appears.
    for (const auto& project : state.projects())
        EXPECT_EQ(project.transcriptStatus, TranscriptStatus::none) << (project.id == checked);
    EXPECT_EQ(state.statusMessage(), "");

    // A text file with an audio extension cannot be probed. The unknown verdict leaves the project
    // unmarked and the status line empty.
    const fs::path garbage = test::writeTextFile(media / "garbage.m4a", "no audio tracks to list");
    state.updateSelectedProject(
        [&](QuillmarkProject& project) { project.audioBookmark = makeBookmark(garbage); });
    state.refreshLyricAudioCheck();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.selectedProject()->transcriptStatus, TranscriptStatus::none);
    EXPECT_EQ(state.statusMessage(), "");
}

// A missing file and a file without sound both count as silent, and unreadable input alone gives
// no verdict. An audible tone, as in the last two calls, makes the verdict true.
TEST_F(IntakeTest, AudibleVerdictTakesTheFirstCandidateThatCanBeHeard) {
    QM_REQUIRE_FFMPEG();
    const fs::path tone = test::makeMedia(media, "tone.wav", test::testTone(1));
    const fs::path silent = masterWithoutAudio();
    const fs::path garbage = test::writeTextFile(media / "garbage.m4a", "x");
    const fs::path gone = media / "gone.wav";

    using Verdict = std::pair<fs::path, std::optional<bool>>;
    EXPECT_EQ(audibleAudioVerdict(std::nullopt, "", gone, std::nullopt), (Verdict{gone, false}));
    EXPECT_EQ(audibleAudioVerdict(std::nullopt, "", silent, silent), (Verdict{silent, false}));
    EXPECT_EQ(audibleAudioVerdict(std::nullopt, garbage.string(), silent, std::nullopt),
              (Verdict{silent, std::nullopt}));
    EXPECT_EQ(audibleAudioVerdict(std::nullopt, garbage.string(), silent, tone), (Verdict{silent, true}));
    EXPECT_EQ(audibleAudioVerdict(tone, "", silent, std::nullopt), (Verdict{silent, true}));
}

// Resolves the master and song grants and hands their paths to the callback; the lambda records
// exactly what it received.
TEST_F(IntakeTest, AudioSourceIsTheSongElseTheMaster) {
    const fs::path masterFile = test::writeTextFile(media / "m.mov", "m");
    const fs::path songFile = test::writeTextFile(media / "s.wav", "s");
    const auto masterGrant = makeBookmark(masterFile);
    const auto songGrant = makeBookmark(songFile);
    using Source = std::pair<std::optional<fs::path>, fs::path>;
    auto source = [](const std::optional<std::vector<std::uint8_t>>& master,
                     const std::optional<std::vector<std::uint8_t>>& song) {
        Source seen;
        withAudioSource(master, song, [&](const std::optional<fs::path>& m, const fs::path& audio) {
            seen = {m, audio};
        });
        return seen;
    };
    EXPECT_EQ(source(masterGrant, songGrant), (Source{masterFile, songFile}));
    EXPECT_EQ(source(masterGrant, std::nullopt), (Source{masterFile, masterFile}));
    EXPECT_EQ(source(std::nullopt, songGrant), (Source{std::nullopt, songFile}));
    // With neither grant there is nothing to hear, and a BookmarkError is thrown.
    EXPECT_THROW(source(std::nullopt, std::nullopt), BookmarkError);

    // Once the song file is deleted, its grant no longer resolves, so withAudioSource throws and
    // the callback is never called.
    fs::remove(songFile);
    bool ran = false;
    EXPECT_ANY_THROW(withAudioSource(masterGrant, songGrant,
                                     [&](const std::optional<fs::path>&, const fs::path&) { ran = true; }));
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace quillmark
