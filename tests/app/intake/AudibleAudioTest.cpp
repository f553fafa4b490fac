/*
 * Checks two helpers used by the lyric audio check. audibleAudioVerdict returns its third argument
 * paired with yes, no or unknown, meaning whether the given candidates hold sound. withAudioSource
 * resolves a master grant and a song grant into the paths a callback should hear. Media comes from
 * ffmpeg through the intake fixture, and the grant test uses small text files.
 */
#include <gtest/gtest.h>

#include "app/intake/AudibleAudio.h"
#include "app/intake/IntakeFixture.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::IntakeTest;

TEST_F(IntakeTest, AudibleVerdictTakesTheFirstCandidateThatCanBeHeard) {
    QM_REQUIRE_FFMPEG();
    const fs::path tone = test::makeMedia(media, "tone.wav", test::testTone(1));
    const fs::path silent = masterWithoutAudio();
    const fs::path garbage = test::writeTextFile(media / "garbage.m4a", "x");
    const fs::path gone = media / "gone.wav";

    using Verdict = std::pair<fs::path, std::optional<bool>>;
    // A path that does not exist counts as silent, not as unknown.
    EXPECT_EQ(audibleAudioVerdict(std::nullopt, "", gone, std::nullopt), (Verdict{gone, false}));
    EXPECT_EQ(audibleAudioVerdict(std::nullopt, "", silent, silent), (Verdict{silent, false}));
    // A file that cannot be read at all gives no verdict rather than false.
    EXPECT_EQ(audibleAudioVerdict(std::nullopt, garbage.string(), silent, std::nullopt),
              (Verdict{silent, std::nullopt}));
    // An audible tone still settles the verdict when the other candidate is unreadable. In every
    // call, the first member of the pair is the third argument.
    EXPECT_EQ(audibleAudioVerdict(std::nullopt, garbage.string(), silent, tone), (Verdict{silent, true}));
    EXPECT_EQ(audibleAudioVerdict(tone, "", silent, std::nullopt), (Verdict{silent, true}));
}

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
    // With both grants the song is heard. Without a song, the master also serves as the audio.
    EXPECT_EQ(source(masterGrant, songGrant), (Source{masterFile, songFile}));
    EXPECT_EQ(source(masterGrant, std::nullopt), (Source{masterFile, masterFile}));
    EXPECT_EQ(source(std::nullopt, songGrant), (Source{std::nullopt, songFile}));
    EXPECT_THROW(source(std::nullopt, std::nullopt), BookmarkError);

    fs::remove(songFile);
    bool ran = false;
    // The song's grant points at a deleted file, so resolving throws before the callback can run.
    EXPECT_ANY_THROW(withAudioSource(masterGrant, songGrant,
                                     [&](const std::optional<fs::path>&, const fs::path&) { ran = true; }));
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace quillmark
