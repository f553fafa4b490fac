/*
 * Checks the energy map that AudioActionAnalyzer::energySamples builds from generated sound. It
 * covers quarter-second windows that restart at each one-second buffer, a shorter last window, the
 * cut at a duration, normalisation to the loudest window of the first channel, and failure on
 * cancellation or unreadable input.
 */
#include <gtest/gtest.h>

#include <stop_token>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "platform/foundation/Cancelled.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::makeMedia;

// Builds the ffmpeg input arguments for a lavfi filter graph, so fixtures can be synthesised
// without a source file.
std::vector<std::string> lavfi(const std::string& graph) {
    return {"-f", "lavfi", "-i", graph};
}

TEST(EnergyMapTest, QuarterSecondWindowsWithAShortLastOneAndTheDurationCut) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto wav = makeMedia(dir.path(), "tone.wav", test::testTone(10.1));

    // A duration of 0 maps the whole file.
    const auto all = AudioActionAnalyzer::energySamples(wav, 0);
    ASSERT_EQ(all.size(), 41U);
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_DOUBLE_EQ(all[i].start, static_cast<double>(i) * 0.25);
        EXPECT_DOUBLE_EQ(all[i].duration, 0.25);
    }
    EXPECT_DOUBLE_EQ(all.back().start, 10.0);
    // The 10.1 s tone leaves 0.1 s after 10.0, which is 4410 frames at 44100 Hz, as the last
    // window.
    EXPECT_DOUBLE_EQ(all.back().duration, 4410.0 / 44100.0);

    const auto cut = AudioActionAnalyzer::energySamples(wav, 9.0);
    // Cutting at 9.0 keeps the windows starting at 0 through 9.0, counting a start equal to the
    // duration: 37 in all.
    ASSERT_EQ(cut.size(), 37U);
    EXPECT_DOUBLE_EQ(cut.back().start, 9.0);
}

TEST(EnergyMapTest, WindowsNeverSpanTwoOneSecondBuffers) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto wav = makeMedia(dir.path(), "tone.wav", test::testTone(1.5, 22050));

    const auto map = AudioActionAnalyzer::energySamples(wav, 0);
    // 22050 frames: four windows of 5512 and one of 2; then 11025 frames: 5512, 5512, 1.
    ASSERT_EQ(map.size(), 8U);
    // Four windows of 5512 frames end at frame 22048, where the 2-frame remainder of the first
    // buffer begins.
    EXPECT_DOUBLE_EQ(map[4].start, 22048.0 / 22050.0);
    EXPECT_DOUBLE_EQ(map[4].duration, 2.0 / 22050.0);
    EXPECT_DOUBLE_EQ(map[5].start, 1.0);
    EXPECT_DOUBLE_EQ(map[7].duration, 1.0 / 22050.0);
}

TEST(EnergyMapTest, NormalisedToTheLoudestWindowOfTheFirstChannel) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // Left: loud for one second, then a quarter as loud; right: silent throughout.
    const auto wav = makeMedia(
        dir.path(), "steps.wav",
        lavfi("aevalsrc=exprs='if(lt(t,1),0.8,0.2)*sin(2*PI*441*t)|0':sample_rate=44100:duration=2"));

    const auto map = AudioActionAnalyzer::energySamples(wav, 0);
    ASSERT_EQ(map.size(), 8U);
    double loudest = 0;
    for (const auto& sample : map)
        loudest = std::max(loudest, sample.energy);
    EXPECT_EQ(loudest, 1.0);
    EXPECT_NEAR(map[0].energy, 1.0, 0.01);
    // The value 0.25 is the amplitude ratio of 0.2 to 0.8, so the map follows amplitude rather
    // than its square.
    EXPECT_NEAR(map[7].energy, 0.25, 0.01);
}

TEST(EnergyMapTest, SilenceGivesZeroEverywhere) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto wav =
        makeMedia(dir.path(), "quiet.wav",
                  test::args({lavfi("anullsrc=sample_rate=44100:channel_layout=mono"), {"-t", "1"}}));

    const auto map = AudioActionAnalyzer::energySamples(wav, 0);
    ASSERT_EQ(map.size(), 4U);
    for (const auto& sample : map)
        EXPECT_EQ(sample.energy, 0.0);
}

TEST(EnergyMapTest, StopsWhenCancelledAndFailsForUnreadableFiles) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto wav = makeMedia(dir.path(), "tone.wav", test::testTone(1));
    std::stop_source stop;
    stop.request_stop();
    // Cancellation requested before the call makes it throw Cancelled.
    EXPECT_THROW(AudioActionAnalyzer::energySamples(wav, 0, stop.get_token()), Cancelled);

    const auto text = test::writeTextFile(dir.path() / "notes.m4a", "not audio");
    EXPECT_ANY_THROW(AudioActionAnalyzer::energySamples(text, 0));
    EXPECT_ANY_THROW(AudioActionAnalyzer::energySamples(dir.path() / "missing.m4a", 0));
}

} // namespace
} // namespace quillmark
