/*
 * Reduces a picture to a 96×54 luma map and derives a 16-bin histogram and an 8×8 mean-threshold
 * hash from it. The pixel scores come from the same map: sharpness from a Laplacian, exposure from
 * mean and clipping, and saliency and aesthetic from centre-weighted and thirds-weighted gradients
 * plus contrast. motionScore and histogramDistance compare two samples, and transitionPenalty
 * turns the distance into a penalty. Most scores pass through finiteUnit, so non-finite results
 * become 0.
 */
#include "analysis/frames/PixelStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/image/ImageResize.h"

namespace quillmark {

namespace {

constexpr int W = PixelSample::sampleWidth;
constexpr int H = PixelSample::sampleHeight;
constexpr int sampleCount = W * H;
constexpr int histogramBins = 16;

} // namespace

// NaN and infinities map to 0, not to a clamp end, so +inf gives 0 rather than 1.
double finiteUnit(double value) {
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

PixelSample pixelSampleFromLuma(std::vector<double> luma) {
    // Short maps are padded with zeros and long ones are cut, so the histogram and hash always see
    // exactly 96×54 values.
    luma.resize(sampleCount, 0.0);
    PixelSample sample;
    sample.histogram.assign(histogramBins, 0.0);
    double sum = 0;
    for (double value : luma) {
        // Bins are value×16, capped at the last bin. A value of 1.0 lands in bin 15, and a
        // negative value lands in bin 0.
        const int bin = std::min(static_cast<int>(value * histogramBins), histogramBins - 1);
        sample.histogram[static_cast<std::size_t>(std::max(bin, 0))] += 1;
        sum += value;
    }
    for (double& share : sample.histogram)
        share /= sampleCount;
    const double mean = sum / sampleCount;
    // One pixel near the middle of each cell of an 8×8 grid sets bit 8r+c when it is at least the
    // mean. Row 0, column 0 reads x 6, y 3, and the min keeps y inside the 54 rows.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const int y = std::min(r * H / 8 + H / 16, H - 1);
            const int x = c * W / 8 + W / 16;
            if (luma[static_cast<std::size_t>(y) * W + x] >= mean)
                sample.perceptualHash |= std::uint64_t{1} << (8 * r + c);
        }
    sample.luma = std::move(luma);
    return sample;
}

PixelSample pixelSample(const QImage& picture) {
    std::vector<double> luma(sampleCount, 0.0);
    if (!picture.isNull()) {
        // The whole picture fills the sample; its aspect is not kept.
        const QImage small = image::resizedImage(picture.convertToFormat(QImage::Format_RGB32), W, H)
                                 .convertToFormat(QImage::Format_RGB32);
        // The loops are bounded by the resized size too, so a smaller result leaves the missing
        // luma values at 0.
        for (int y = 0; y < H && y < small.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(small.constScanLine(y));
            for (int x = 0; x < W && x < small.width(); ++x) {
                const QRgb pixel = row[x];
                // For example, white gives 1 and pure green gives 0.7152.
                luma[static_cast<std::size_t>(y) * W + x] =
                    (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255;
            }
        }
    }
    return pixelSampleFromLuma(std::move(luma));
}

PixelScores pixelScores(int width, int height, const std::vector<double>& luma, double saliency) {
    PixelScores scores;
    const std::size_t n = luma.size();
    // Maps under 3×3, or shorter than width×height, have no Laplacian interior. They score only
    // saliency, with aesthetic as its 0.15 share.
    if (width < 3 || height < 3 || n < static_cast<std::size_t>(width) * height)
        return {0, 0, finiteUnit(saliency), 0.15 * finiteUnit(saliency), 0};
    auto L = [&](int x, int y) { return luma[static_cast<std::size_t>(y) * width + x]; };

    double sum = 0;
    int clipped = 0;
    for (double value : luma) {
        sum += value;
        // Pixels within 0.025 of black or white count as clipped.
        if (value < 0.025 || value > 0.975)
            ++clipped;
    }
    const double mean = sum / double(n);
    double variance = 0;
    for (double value : luma)
        variance += (value - mean) * (value - mean);
    variance /= double(n);

    const int interior = (width - 2) * (height - 2);
    double laplacian = 0;
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x)
            laplacian += std::abs(L(x - 1, y) + L(x + 1, y) + L(x, y - 1) + L(x, y + 1) - 4 * L(x, y));
    // Mean absolute 4-neighbour Laplacian over interior pixels, full at 0.13.
    const double sharpness = laplacian / interior / 0.13;
    // Exposure peaks at mean 0.48 and loses 1.8 per share of clipped pixels. For example, mean
    // 0.36 with 5 % clipped gives 1 − 0.25 − 0.09 = 0.66.
    const double exposure = 1 - std::abs(mean - 0.48) / 0.48 - 1.8 * clipped / double(n);

    // Each interior gradient g is weighted twice. The centre weight is 1 − 0.55·r, where r is 1 at
    // mid-edge, with a floor of 0.15. The thirds weight is 1 − 2.2·(tx + ty) from the nearest
    // third lines, with a floor of 0.
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    double weightSum = 0, centreSum = 0, thirdsSum = 0;
    for (int y = 1; y < height - 1; ++y) {
        const double dy = double(y - halfHeight) / halfHeight;
        const double ty =
            std::min(std::abs(double(y) / height - 1.0 / 3), std::abs(double(y) / height - 2.0 / 3));
        for (int x = 1; x < width - 1; ++x) {
            const double g = std::abs(L(x + 1, y) - L(x - 1, y)) + std::abs(L(x, y + 1) - L(x, y - 1));
            const double dx = double(x - halfWidth) / halfWidth;
            const double w = std::max(1 - 0.55 * std::sqrt(dx * dx + dy * dy), 0.15);
            weightSum += w;
            centreSum += w * g;
            const double tx =
                std::min(std::abs(double(x) / width - 1.0 / 3), std::abs(double(x) / width - 2.0 / 3));
            thirdsSum += std::max(1 - 2.2 * (tx + ty), 0.0) * g;
        }
    }
    // The weighted mean gradient, full at 0.2.
    const double centreDetail = finiteUnit(centreSum / std::max(weightSum, 1.0) / 0.2);
    const double vision = saliency;
    // The thirds sum is divided by all pixels rather than by its weights, and is full at 0.055.
    const double thirds = thirdsSum / std::max(double(n), 1.0) / 0.055;
    const double thirdsTerm = std::isfinite(thirds) && thirds >= 0 ? 0.35 * std::min(thirds, 1.0) : 0.0;
    const double contrastTerm = 0.5 * std::min(std::sqrt(variance) / 0.24, 1.0);

    scores.sharpness = finiteUnit(sharpness);
    scores.exposure = finiteUnit(exposure);
    // The given saliency is not clamped here, and a NaN value loses to the centre detail.
    scores.saliency = vision >= centreDetail ? vision : centreDetail;
    // The aesthetic score takes 0.15 of saliency, up to 0.5 from contrast (full at a luma standard
    // deviation of 0.24) and up to 0.35 from thirds.
    scores.aesthetic = finiteUnit(0.15 * vision + contrastTerm + thirdsTerm);
    scores.lumaMean = mean;
    return scores;
}

double motionScore(const std::vector<double>& luma, const std::vector<double>& previous) {
    if (luma.empty() || previous.empty() || luma.size() != previous.size())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < luma.size(); ++i)
        sum += std::abs(luma[i] - previous[i]);
    // Mean absolute change, full at 0.24. For example, a mean change of 0.06 gives 0.25.
    return finiteUnit(sum / double(luma.size()) / 0.24);
}

double histogramDistance(const std::vector<double>& histogram, const std::vector<double>& previous) {
    const std::size_t bins = std::min(histogram.size(), previous.size());
    double sum = 0;
    for (std::size_t k = 0; k < bins; ++k)
        sum += std::abs(histogram[k] - previous[k]);
    // Half the L1 distance. For share histograms summing to 1 this lies in 0...1, with 1 meaning
    // no overlap.
    return 0.5 * sum;
}

double transitionPenalty(double distance, double sharpness, double exposure) {
    // Distances below 0.28, and NaN, give no penalty.
    if (!(distance >= 0.28))
        return 0;
    // Example: distance 0.5, sharpness 0.9 and exposure 0.6 give 0.22 × 1.8 × 0.55 = 0.2178.
    return finiteUnit((distance - 0.28) * 1.8 * (1.15 - std::min(sharpness, exposure)));
}

} // namespace quillmark
