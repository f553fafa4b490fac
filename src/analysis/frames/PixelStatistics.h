#pragma once

// The small fixed-size sample every grabbed picture is measured on, and the
// pure measures over it: luma map, histogram, perceptual hash, the pixel
// scores, motion and the histogram distance between two samples.

#include <cstdint>
#include <vector>

#include <QImage>

namespace quillmark {

struct PixelSample {
    static constexpr int sampleWidth = 96;
    static constexpr int sampleHeight = 54;

    int width = sampleWidth;
    int height = sampleHeight;
    std::vector<double> luma;      // width × height values in 0...1, row after row
    std::vector<double> histogram; // 16 shares that sum to 1
    std::uint64_t perceptualHash = 0;

    bool operator==(const PixelSample&) const = default;
};

// The sample of a picture: the whole picture stretched onto 96 × 54, luma
// with Rec. 709 weights on the stored 8-bit values, its histogram and hash.
PixelSample pixelSample(const QImage& picture);
// The histogram and hash of a luma map of 96 × 54 values.
PixelSample pixelSampleFromLuma(std::vector<double> luma);

struct PixelScores {
    double sharpness = 0;
    double exposure = 0;
    double saliency = 0; // the larger of the given saliency and the centre detail
    double aesthetic = 0;
    double lumaMean = 0; // not clamped

    bool operator==(const PixelScores&) const = default;
};

// Scores of a luma map of `width` × `height` values with the attention
// saliency measured on the picture.
PixelScores pixelScores(int width, int height, const std::vector<double>& luma, double saliency);

// Mean luma change between two maps of equal length, scaled and held to
// 0...1; 0 when either is empty or their lengths differ.
double motionScore(const std::vector<double>& luma, const std::vector<double>& previous);

// Half the summed difference of the bins both histograms have.
double histogramDistance(const std::vector<double>& histogram, const std::vector<double>& previous);

// The penalty of a cut or dissolve from the histogram distance to the
// previous sample and this picture's sharpness and exposure.
double transitionPenalty(double distance, double sharpness, double exposure);

// A finite value held to 0...1 (not-a-number and infinities become 0).
double finiteUnit(double value);

} // namespace quillmark
