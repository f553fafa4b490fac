/*
 * Tests refreshLyricAudioCheck for the selected project. When the song's audio is silent, the
 * check sets transcriptStatus to noAudio and shows a notice, and the result is saved to the
 * library. An audible vocal stem clears both. No check runs while lyrics exist or work is under
 * way, and a late or unreadable verdict changes nothing. settle() waits for the background check
 * to deliver its result.
 */
#include <gtest/gtest.h>

#include "app/intake/IntakeFixture.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::IntakeTest;

// The status for the noAudio notice. repairedText belongs to the audio-repair notice, which
// outranks it.
constexpr const char* noAudioText =
    "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";
constexpr const char* repairedText = "The picture was not re-encoded. The audio was made playable.";

class LyricAudioCheckTest : public IntakeTest {
  protected:
    // A selected project whose song is a file without sound.
    AppState& startWithSilentSong() {
        AppState& state = start();
        silent = masterWithoutAudio("silent-song.mp4");
        state.addEmptyProject();
        state.updateSelectedProject(
            [&](QuillmarkProject& project) { project.audioBookmark = makeBookmark(silent); });
        return state;
    }
    fs::path silent;
};

TEST_F(LyricAudioCheckTest, SongWithoutSoundIsMarkedAndTold) {
    QM_REQUIRE_FFMPEG();
    AppState& state = startWithSilentSong();
    // The verdict reaches disk: the saved library holds noAudio as well.
    state.master().refreshLyricAudioCheck();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.selectedProject()->transcriptStatus, TranscriptStatus::noAudio);
    EXPECT_EQ(state.statusMessage(), noAudioText);
    EXPECT_EQ(test::readLibrary().projects.front().transcriptStatus, TranscriptStatus::noAudio);

    // A repair sentence in the status line wins over the notice.
    state.updateSelectedProject(
        [](QuillmarkProject& project) { project.transcriptStatus = TranscriptStatus::none; });
    // With a repair sentence already showing, the check still marks the project but leaves the
    // status message as it was.
    state.setStatus(repairedText, StatusNotice::audioRepair);
    state.master().refreshLyricAudioCheck();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.selectedProject()->transcriptStatus, TranscriptStatus::noAudio);
    EXPECT_EQ(state.statusMessage(), repairedText);
}

TEST_F(LyricAudioCheckTest, AnAudibleVocalStemTakesTheMarkBack) {
    QM_REQUIRE_FFMPEG();
    AppState& state = startWithSilentSong();
    // A one-second tone serves as the vocal stem. The check hears the stem, so the mark and the
    // notice both go.
    const fs::path vocals = test::makeMedia(media, "vocals.wav", test::testTone(1));
    state.updateSelectedProject([&](QuillmarkProject& project) {
        project.transcriptStatus = TranscriptStatus::noAudio;
        project.vocalStemPath = vocals.string();
    });
    state.setStatus(noAudioText, StatusNotice::noAudio);
    state.master().refreshLyricAudioCheck();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.selectedProject()->transcriptStatus, TranscriptStatus::none);
    EXPECT_EQ(state.statusMessage(), "");
}

// Each blocker is applied on its own and then undone by restoring the saved project: a transcript,
// the analyzing or exporting phase, or no song grant. None of them lets a task start. An active
// master preparation blocks the check as well.
TEST_F(LyricAudioCheckTest, NoCheckStartsWhileLyricsExistOrWorkIsUnderWay) {
    QM_REQUIRE_FFMPEG();
    AppState& state = startWithSilentSong();
    TranscriptSegment line;
    line.text = "words";
    const std::vector<std::function<void(QuillmarkProject&)>> blockers{
        [&](QuillmarkProject& project) { project.transcript = {line}; },
        [](QuillmarkProject& project) { project.phase = JobPhase::analyzing; },
        [](QuillmarkProject& project) { project.phase = JobPhase::exporting; },
        [](QuillmarkProject& project) { project.audioBookmark.reset(); },
    };
    for (const auto& block : blockers) {
        const QuillmarkProject before = *state.selectedProject();
        state.updateSelectedProject(block);
        state.master().refreshLyricAudioCheck();
        EXPECT_FALSE(AppStateTestAccess::masterTasks(state).lyricAudioTask.isActive());
        state.updateSelectedProject([&](QuillmarkProject& project) { project = before; });
    }
    AppStateTestAccess::master(state).masterPrepareActive = true;
    state.master().refreshLyricAudioCheck();
    EXPECT_FALSE(AppStateTestAccess::masterTasks(state).lyricAudioTask.isActive());
    AppStateTestAccess::master(state).masterPrepareActive = false;

    // A stale notice goes when the project is not marked.
    state.setStatus(noAudioText, StatusNotice::noAudio);
    // A transcript keeps the check from starting, yet the stale noAudio notice is still cleared.
    state.updateSelectedProject([&](QuillmarkProject& project) { project.transcript = {line}; });
    state.master().refreshLyricAudioCheck();
    EXPECT_EQ(state.statusMessage(), "");
}

// A new project is selected before the verdict arrives, so no project is marked. A text file named
// .m4a then gives an unreadable result, which also leaves the status and the mark untouched.
TEST_F(LyricAudioCheckTest, VerdictForAnotherSelectionOrUnreadableAudioChangesNothing) {
    QM_REQUIRE_FFMPEG();
    AppState& state = startWithSilentSong();
    const Uuid checked = *state.selectedProjectID();
    state.master().refreshLyricAudioCheck();
    state.addEmptyProject(); // selected before the verdict can arrive
    ASSERT_TRUE(settle());
    for (const auto& project : state.projects())
        EXPECT_EQ(project.transcriptStatus, TranscriptStatus::none) << (project.id == checked);
    EXPECT_EQ(state.statusMessage(), "");

    const fs::path garbage = test::writeTextFile(media / "garbage.m4a", "no audio tracks to list");
    state.updateSelectedProject(
        [&](QuillmarkProject& project) { project.audioBookmark = makeBookmark(garbage); });
    state.master().refreshLyricAudioCheck();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.selectedProject()->transcriptStatus, TranscriptStatus::none);
    EXPECT_EQ(state.statusMessage(), "");
}

} // namespace
} // namespace quillmark
