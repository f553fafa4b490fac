/*
 * Checks how a pair of vocal and instrumental WAV files is judged a real stem split. The fixture
 * writes synthetic tones under a temporary home. The tests cover measuring one file (level,
 * duration, mono flag, decimated samples) and the similarity score between sample sets. They then
 * exercise looksSeparated on accepted and rejected pairs and cachedStems on the project cache
 * folder.
 */
#include <gtest/gtest.h>

#include "analysis/audio/StemAudioFixtures.h"
#include "analysis/audio/VocalStemSplitter.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace VocalStemSplitter;
using test::tone;
using test::writeWave;

// A voice-like stereo stem (slightly different channels) and a band stem.
float voice(double t, int channel) {
    // Both channels carry 440 Hz at 0.3, and only channel 0 adds a faint 660 Hz tone, so the
    // channels differ slightly.
    return tone(t, 440, 0.3) + (channel == 0 ? tone(t, 660, 0.02) : 0.0f);
}
// The channel argument is ignored, so both channels are identical.
float band(double t, int) {
    return tone(t, 110, 0.3) + tone(t, 173, 0.1);
}

// Writes each wave into the fixture's temporary home, so tests never share files across runs.
class StemValidationTest : public test::TempHomeTest {
  protected:
    fs::path wave(const std::string& name, double seconds, const std::function<float(double, int)>& sample,
                  int channels = 2) {
        return writeWave(temp.home() / name, seconds, sample, channels);
    }
};

// A sine of amplitude 0.5 has an RMS level of 0.5 / sqrt(2), about 0.354, and identical channels
// make it nearly mono.
TEST_F(StemValidationTest, MeasureReadsLevelDurationMonoAndDecimatedSamples) {
    const auto measured = measure(wave("v.wav", 10, [](double t, int) { return tone(t, 440, 0.5); }));
    ASSERT_TRUE(measured);
    EXPECT_NEAR(measured->duration, 10.0, 1e-6);
    EXPECT_NEAR(measured->level, 0.5 / std::sqrt(2.0), 1e-3);
    EXPECT_TRUE(measured->nearlyMono);
    // 8 s read at 44100 Hz: a stride of 88 keeps about 4000 points.
    EXPECT_NEAR(static_cast<double>(measured->samples.size()), 4000.0, 10.0);

    // A missing file and a text file named .wav both give no measurement.
    EXPECT_FALSE(measure(temp.home() / "missing.wav"));
    EXPECT_FALSE(measure(test::writeTextFile(temp.home() / "text.wav", "not audio")));
}

// Sixteen samples score 0 whatever their values. With seventeen, a ramp matches itself at 1, its
// reverse scores below 0.98, and an all-zero partner scores 0.
TEST_F(StemValidationTest, SimilarityNeedsMoreThanSixteenSamples) {
    const std::vector<float> sixteen(16, 0.5f);
    EXPECT_EQ(similarity(sixteen, sixteen), 0.0);
    const std::vector<float> rising{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    std::vector<float> falling(rising.rbegin(), rising.rend());
    EXPECT_NEAR(similarity(rising, rising), 1.0, 1e-12);
    EXPECT_LT(similarity(rising, falling), 0.98);
    EXPECT_EQ(similarity(rising, std::vector<float>(17, 0.0f)), 0.0);
}

// The second pair uses 300 Hz and 500 Hz at only 0.05 on the two channels, and is still accepted.
TEST_F(StemValidationTest, ARealSplitIsAccepted) {
    EXPECT_TRUE(looksSeparated(wave("v.wav", 3, voice), wave("i.wav", 3, band)));
    // A stereo vocal whose channels differ is judged by level alone, not the mono rule.
    EXPECT_TRUE(
        looksSeparated(wave("v2.wav", 3, [](double t, int c) { return tone(t, 300 + 200 * c, 0.05); }),
                       wave("i2.wav", 3, band)));
}

TEST_F(StemValidationTest, PairsThatAreNotASplitAreRejected) {
    const fs::path instrumental = wave("i.wav", 3, band);
    // The same audio as both stems.
    EXPECT_FALSE(looksSeparated(instrumental, instrumental));
    // A separate file with the same content is rejected too, so the check compares audio rather
    // than paths.
    EXPECT_FALSE(looksSeparated(wave("copy.wav", 3, band), instrumental));
    // A silent instrumental.
    EXPECT_FALSE(
        looksSeparated(wave("v.wav", 3, voice), wave("quiet.wav", 3, [](double, int) { return 0.001f; })));
    // A vocal shorter than 0.25 s.
    EXPECT_FALSE(looksSeparated(wave("short.wav", 0.2, voice), wave("i-short.wav", 0.2, band)));
    // A mono vocal with an instrumental ten times as loud.
    EXPECT_FALSE(
        looksSeparated(wave("mono.wav", 3, [](double t, int) { return tone(t, 440, 0.03); }), instrumental));
    // Missing or unreadable files.
    EXPECT_FALSE(looksSeparated(temp.home() / "none.wav", instrumental));
    EXPECT_FALSE(looksSeparated(test::writeTextFile(temp.home() / "bad.wav", "x"), instrumental));
}

// 10 vs 10.3 differs by 0.3 s, under a third of a second, and passes. 10 vs 11 differs by 1 s,
// above both 1/3 s and 8% of 10 s, and fails. 20 vs 21 passes because 1 s is under 8% of 20 s.
TEST_F(StemValidationTest, DurationsMayDifferByLessThanAThirdOfASecondOrEightPercent) {
    struct Case {
        double vocal;
        double instrumental;
        bool accepted;
    };
    for (const Case& c : {Case{10, 10.3, true}, Case{10, 11, false}, Case{20, 21, true}}) {
        // The same two file names are rewritten on each pass of the loop.
        const fs::path v = wave("v.wav", c.vocal, voice);
        const fs::path i = wave("i.wav", c.instrumental, band);
        EXPECT_EQ(looksSeparated(v, i), c.accepted) << c.vocal << " / " << c.instrumental;
    }
}

TEST_F(StemValidationTest, OnlyTheFirstEightSecondsAreCompared) {
    // Identical for 8 s, different afterwards: still the same signal.
    const auto late = [](double t, int c) { return t < 8.5 ? band(t, c) : voice(t, c); };
    // The vocal differs from the band only after 8.5 s, so the compared part is identical and the
    // pair is rejected.
    EXPECT_FALSE(looksSeparated(wave("v.wav", 12, late), wave("i.wav", 12, band)));
}

// cachedStems gives nothing for an empty cache folder and returns the two fixed file names once
// both exist and look separated.
TEST_F(StemValidationTest, CachedStemsAreReusedOnlyWhenTheyLookSeparated) {
    QuillmarkProject project;
    EXPECT_FALSE(cachedStems(project));
    writeWave(cacheFolder(project) / "vocals.wav", 2, voice);
    writeWave(cacheFolder(project) / "instrumental.wav", 2, band);
    const auto pair = cachedStems(project);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->first, cacheFolder(project) / "vocals.wav");
    EXPECT_EQ(pair->second, cacheFolder(project) / "instrumental.wav");
    EXPECT_TRUE(project.hasUsableStems(fileChecks()));

    // Overwriting the instrumental with the vocal signal makes both lookups fail, so the cache is
    // validated again on each call.
    writeWave(cacheFolder(project) / "instrumental.wav", 2, voice);
    EXPECT_FALSE(cachedStems(project));
    EXPECT_FALSE(project.hasUsableStems(fileChecks()));
}

} // namespace
} // namespace quillmark
