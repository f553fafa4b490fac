/*
 * Checks the pixel statistics on pictures whose results can be worked out by hand. pixelSample
 * reduces a picture to a 96 × 54 luma grid, a 16-bin histogram that sums to 1, and a 64-bit hash;
 * pixelScores turns a luma grid into sharpness, exposure, aesthetic, saliency and mean scores.
 * motionScore, histogramDistance and transitionPenalty compare one sample with the one before it,
 * and finiteUnit guards single values. Flat, half-bright, checkered and striped grids each have
 * exactly known scores.
 */
#include "analysis/frames/PixelStatistics.h"

#include <numeric>

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// The default 320 × 180 has the same 16:9 shape as the 96 × 54 grid that pixelSample returns.
QImage filled(QColor colour, int width = 320, int height = 180) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(PixelStatistics, FlatPicturesHaveOneBinAnAllOnesHashAndNoDetail) {
    struct Case {
        QColor colour;
        double luma;
        std::size_t bin;
        double exposure;
    };
    // White's luma sits just under 1, so it falls in bin 15 (the last of 16) and not past the end;
    // mid grey at 128/255 ≈ 0.502 gives 0.502 × 16 ≈ 8.03, which is bin 8.
    const Case cases[] = {
        {QColor(0, 0, 0), 0.0, 0, 0.0},
        {QColor(255, 255, 255), 0.9999999999999999, 15, 0.0},
        {QColor(128, 128, 128), 128.0 / 255, 8, 0.95425},
    };
    for (const auto& c : cases) {
        const PixelSample sample = pixelSample(filled(c.colour));
        // 96 × 54 is 5184 luma values, one for each grid cell, whatever the picture's own size.
        ASSERT_EQ(sample.luma.size(), 96u * 54);
        EXPECT_EQ(sample.width, 96);
        EXPECT_EQ(sample.height, 54);
        EXPECT_NEAR(sample.luma[1234], c.luma, 1e-12);
        EXPECT_DOUBLE_EQ(sample.histogram[c.bin], 1.0);
        EXPECT_NEAR(std::accumulate(sample.histogram.begin(), sample.histogram.end(), 0.0), 1.0, 1e-12);
        // Since equality sets a bit, a hash bit is set when its cell is at or above the mean, not
        // only when it is strictly above.
        EXPECT_EQ(sample.perceptualHash, ~std::uint64_t{0}) << "every value equals the mean";
        // For a picture with no detail, saliency comes out as exactly the fourth argument, and
        // aesthetic comes out as 0.15 times it.
        const PixelScores scores = pixelScores(96, 54, sample.luma, 0.4);
        EXPECT_DOUBLE_EQ(scores.sharpness, 0);
        EXPECT_NEAR(scores.exposure, c.exposure, 1e-5);
        EXPECT_NEAR(scores.aesthetic, 0.15 * 0.4, 1e-12) << "no contrast, no thirds detail";
        EXPECT_DOUBLE_EQ(scores.saliency, 0.4);
        EXPECT_NEAR(scores.lumaMean, c.luma, 1e-12);
    }
}

// The hash reads an 8 × 8 grid of 12-pixel cells at their centres (x = 6, 18, …, 90), one byte per
// row with column c in bit c.
TEST(PixelStatistics, HashBitsFollowTheGridAndTheMean) {
    // Bright right half: the grid columns 4...7 (x = 54...90) are set in every row.
    std::vector<double> luma(96 * 54, 0.0);
    for (int y = 0; y < 54; ++y)
        for (int x = 48; x < 96; ++x)
            luma[y * 96 + x] = 1.0;
    const PixelSample sample = pixelSampleFromLuma(luma);
    std::uint64_t expected = 0;
    // 0xF0 sets bits 4…7, the four bright columns, in each of the eight row bytes.
    for (int r = 0; r < 8; ++r)
        expected |= std::uint64_t{0xF0} << (8 * r);
    EXPECT_EQ(sample.perceptualHash, expected);
    // Half the pixels are 0 and half are 1, so the two end bins share the mass equally.
    EXPECT_DOUBLE_EQ(sample.histogram[0], 0.5);
    EXPECT_DOUBLE_EQ(sample.histogram[15], 0.5);
}

// A one-pixel checkerboard of 0.2 and 0.8 has the most edge strength between neighbours and a mean
// of 0.5.
TEST(PixelStatistics, DetailRaisesSharpnessContrastAndCentreSaliency) {
    std::vector<double> luma(96 * 54);
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 96; ++x)
            luma[y * 96 + x] = ((x + y) % 2 == 0) ? 0.2 : 0.8;
    const PixelScores checker = pixelScores(96, 54, luma, 0);
    EXPECT_DOUBLE_EQ(checker.sharpness, 1.0);
    EXPECT_DOUBLE_EQ(checker.saliency, 0.0) << "neighbours two apart are equal: no centre gradient";
    EXPECT_NEAR(checker.aesthetic, 0.5, 1e-9) << "full contrast term, no thirds detail";
    EXPECT_NEAR(checker.lumaMean, 0.5, 1e-12);

    // Stripes three pixels wide still differ across a two-pixel span at each stripe edge, so the
    // centre gradient, and with it saliency, is high.
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 96; ++x)
            luma[y * 96 + x] = (x / 3 % 2 == 0) ? 0.3 : 0.7;
    const PixelScores stripes = pixelScores(96, 54, luma, 0);
    EXPECT_GT(stripes.saliency, 0.9);
    // 0.5 × 0.2 / 0.24 ≈ 0.417 is the floor checked for a spread of 0.2 around the mean, and the
    // 0.01 margin checks that detail near the thirds lines adds to it.
    EXPECT_GT(stripes.aesthetic, 0.5 * 0.2 / 0.24 + 0.01) << "detail near the thirds adds to the contrast";
    EXPECT_LE(stripes.aesthetic, 1.0);
}

TEST(PixelStatistics, MotionAndTransitionsCompareWithThePreviousSample) {
    const PixelSample black = pixelSample(filled(Qt::black));
    const PixelSample white = pixelSample(filled(Qt::white));
    EXPECT_DOUBLE_EQ(motionScore(black.luma, black.luma), 0);
    EXPECT_DOUBLE_EQ(histogramDistance(black.histogram, black.histogram), 0);
    // Identical samples give zero motion and zero histogram distance, and zero inputs give no
    // penalty.
    EXPECT_DOUBLE_EQ(transitionPenalty(0, 0, 0), 0);
    EXPECT_DOUBLE_EQ(motionScore(white.luma, black.luma), 1) << "capped";
    EXPECT_DOUBLE_EQ(histogramDistance(white.histogram, black.histogram), 1);
    EXPECT_DOUBLE_EQ(transitionPenalty(1, 0.5, 0.1), 1) << "capped";
    // With motion 0.5 and the other two inputs at 0.9, the penalty is 0.22 × 1.8 × 0.25 ≈ 0.099.
    EXPECT_NEAR(transitionPenalty(0.5, 0.9, 0.9), 0.22 * 1.8 * 0.25, 1e-12);
    // Motion of 0.279 with nothing else gives no penalty at all, not a small one.
    EXPECT_DOUBLE_EQ(transitionPenalty(0.279, 0, 0), 0);
    // An empty luma list, or lists of different lengths, score 0 rather than failing.
    EXPECT_DOUBLE_EQ(motionScore({}, black.luma), 0);
    EXPECT_DOUBLE_EQ(motionScore({0.5}, black.luma), 0) << "lengths differ";
    EXPECT_DOUBLE_EQ(histogramDistance({}, black.histogram), 0);
    // NaN, infinity and negative values all map to 0, so a bad score cannot spread into later
    // sums.
    EXPECT_DOUBLE_EQ(finiteUnit(0.0 / 0.0), 0);
    EXPECT_DOUBLE_EQ(finiteUnit(1.0 / 0.0), 0);
    EXPECT_DOUBLE_EQ(finiteUnit(-2), 0);
}

} // namespace
} // namespace quillmark
