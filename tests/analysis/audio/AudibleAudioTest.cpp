/*
 * Checks AudioActionAnalyzer::hasAudibleAudio on generated media. It answers true for sound that
 * plays, false for a file with no sound or with sound that cannot be played or decoded, and
 * nullopt when the file cannot be read at all.
 */
#include <gtest/gtest.h>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::makeMedia;

TEST(AudibleAudioTest, AnswersYesNoOrUnknown) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // Each fixture is one second long, built by makeMedia from ffmpeg arguments with the codecs
    // named explicitly.
    const auto tone = makeMedia(dir.path(), "tone.m4a", test::args({test::testTone(1), {"-c:a", "aac"}}));
    const auto mute =
        makeMedia(dir.path(), "mute.mp4", test::args({test::testPicture(1), {"-c:v", "libx264"}}));
    // MPEG layer II sound inside an MP4 decodes here but no player takes it.
    const auto unplayable =
        makeMedia(dir.path(), "mp2.mp4",
                  test::args({test::testPicture(1), test::testTone(1), {"-c:v", "libx264", "-c:a", "mp2"}}));
    const auto text = test::writeTextFile(dir.path() / "notes.mp4", "not a movie");

    EXPECT_EQ(AudioActionAnalyzer::hasAudibleAudio(tone), std::optional<bool>(true));
    EXPECT_EQ(AudioActionAnalyzer::hasAudibleAudio(mute), std::optional<bool>(false));
    EXPECT_EQ(AudioActionAnalyzer::hasAudibleAudio(unplayable), std::optional<bool>(false));
    // A text file and a missing path give no answer, rather than false.
    EXPECT_EQ(AudioActionAnalyzer::hasAudibleAudio(text), std::nullopt);
    EXPECT_EQ(AudioActionAnalyzer::hasAudibleAudio(dir.path() / "missing.wav"), std::nullopt);
}

TEST(AudibleAudioTest, ASoundTrackThatDoesNotDecodeIsNotAudible) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto wav = makeMedia(dir.path(), "tone.wav", test::testTone(1));
    EXPECT_EQ(AudioActionAnalyzer::hasAudibleAudio(wav), std::optional<bool>(true));
    // A WAV header that promises a format no decoder knows.
    auto bytes = std::string(44, '\0');
    bytes.replace(0, 4, "RIFF");
    bytes.replace(8, 8, "WAVEfmt ");
    bytes[16] = 16;
    bytes[20] = '\x34'; // format tag 0x1234
    bytes[21] = '\x12';
    bytes[22] = 1; // one channel
    bytes[24] = '\x44';
    bytes[25] = '\xac'; // 44100 Hz
    bytes[32] = 2;
    bytes[34] = 16;
    bytes.replace(36, 4, "data");
    bytes[40] = '\xa0'; // 4000 bytes of data
    bytes[41] = '\x0f';
    bytes += std::string(4000, '\x11');
    const auto odd = test::writeTextFile(dir.path() / "odd.wav", bytes);
    // The file opens as a WAV, yet its sound does not decode, so the answer is false rather than
    // unknown.
    EXPECT_EQ(AudioActionAnalyzer::hasAudibleAudio(odd), std::optional<bool>(false));
}

} // namespace
} // namespace quillmark
