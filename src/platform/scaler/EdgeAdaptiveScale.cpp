/*
 * Upscales a picture on the CPU in three steps joined by shared tables. axisTaps builds, per
 * output column and per output row, six clamped source indices with normalized Lanczos weights,
 * plus the source pixel whose 2 × 2 block surrounds the position and the nearest source pixel.
 * edgeMaps derives from the source a sharpen share per pixel and the least and greatest value of
 * each 2 × 2 block. edgeAdaptiveScaled then works band by band in parallel: it interpolates
 * across, then down, blurs the result with a 3 × 3 [1 2 1] kernel, sharpens by the difference and
 * clamps each value to its block's range.
 */
#include "platform/scaler/EdgeAdaptiveScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <QColorSpace>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace quillmark::image {

namespace {

// Gradient strength (Sobel on 0…255 luma, smoothed) below which a pixel
// counts as flat, and the strength from which it is sharpened fully.
constexpr float flatStrength = 24.0F;
constexpr float fullStrength = 72.0F;
constexpr float sharpenAmount = 1.3F;
// How far the sharpened value may leave the range of the 2 × 2 source pixels
// around it.
constexpr float overshoot = 6.0F;
// The base kernel: Lanczos with three lobes, six taps per axis.
constexpr int taps = 6;

// Output rows worked on together: the source rows they need are
// interpolated once per band.
constexpr int bandRows = 16;

// Computes sinc(x)·sinc(x/3) written out as 3·sin(πx)·sin(πx/3)/(πx)². Near zero it returns the
// limit 1 instead of 0/0, and from 3 on it is zero, which the six taps span.
float lanczos3(float x) {
    x = std::fabs(x);
    if (x < 1e-6F)
        return 1.0F;
    if (x >= 3.0F)
        return 0.0F;
    const float p = std::numbers::pi_v<float> * x;
    return 3.0F * std::sin(p) * std::sin(p / 3.0F) / (p * p);
}

// Per output position along one axis: the clamped source indices of its
// taps and their weights (summing to 1), and the source pixel whose 2 × 2
// block surrounds it.
struct AxisTaps {
    std::vector<int> index;
    std::vector<float> weight;
    std::vector<int> block;
    // The source pixel nearest the output position, found by rounding. It picks which
    // edge-strength value applies to the output pixel.
    std::vector<int> nearest;
};

// Maps output pixel centres back onto source pixel centres. Example: source 100 and output 200
// give a ratio of 0.5. Output 3 then sits at 3.5 × 0.5 − 0.5 = 1.25, with floor 1, taps on source
// −1 to 4 (−1 clamped to 0), block 1 and nearest 1.
AxisTaps axisTaps(int sourceLength, int outputLength) {
    AxisTaps axis;
    axis.index.resize(static_cast<std::size_t>(outputLength) * taps);
    axis.weight.resize(axis.index.size());
    axis.block.resize(static_cast<std::size_t>(outputLength));
    axis.nearest.resize(static_cast<std::size_t>(outputLength));
    const double ratio = static_cast<double>(sourceLength) / outputLength;
    for (int o = 0; o < outputLength; ++o) {
        const double position = (o + 0.5) * ratio - 0.5;
        const int floor = static_cast<int>(std::floor(position));
        const auto k = static_cast<std::size_t>(o) * taps;
        float sum = 0.0F;
        for (int i = 0; i < taps; ++i) {
            const int s = floor - taps / 2 + 1 + i;
            const auto d = static_cast<float>(position - s);
            const float w = lanczos3(d);
            // Taps past an edge repeat the edge pixel and keep their weight, so borders are
            // extended rather than faded toward black.
            axis.index[k + i] = std::clamp(s, 0, sourceLength - 1);
            axis.weight[k + i] = w;
            sum += w;
        }
        // Dividing by the sum makes the six weights add up to 1, so a flat area keeps its exact
        // value.
        for (int i = 0; i < taps; ++i)
            axis.weight[k + i] /= sum;
        // When scaling up, the first outputs lie below source position 0 (−0.25 at ratio 0.5), so
        // the floor is −1 and is clamped to 0.
        axis.block[static_cast<std::size_t>(o)] = std::clamp(floor, 0, sourceLength - 1);
        axis.nearest[static_cast<std::size_t>(o)] =
            std::clamp(static_cast<int>(std::lround(position)), 0, sourceLength - 1);
    }
    return axis;
}

struct EdgeMaps {
    cv::Mat strength; // CV_32F sharpen share 0…1 per source pixel
    cv::Mat low;      // CV_8UC4 least value of the 2 × 2 block from each source pixel
    cv::Mat high;     // CV_8UC4 greatest value of that block
};

// Uses the Sobel magnitude of the luma, blurred 3 × 3, and maps it linearly so that 24 becomes 0
// and 72 becomes 1, clamping outside that range. For example, a magnitude of 48 gives (48 − 24) /
// 48 = 0.5.
EdgeMaps edgeMaps(const cv::Mat& bgra) {
    cv::Mat luma;
    cv::cvtColor(bgra, luma, cv::COLOR_BGRA2GRAY);
    cv::Mat gx;
    cv::Mat gy;
    cv::Sobel(luma, gx, CV_32F, 1, 0, 3, 1.0, 0.0, cv::BORDER_REPLICATE);
    cv::Sobel(luma, gy, CV_32F, 0, 1, 3, 1.0, 0.0, cv::BORDER_REPLICATE);
    cv::Mat magnitude;
    cv::magnitude(gx, gy, magnitude);
    cv::GaussianBlur(magnitude, magnitude, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
    EdgeMaps maps;
    magnitude.convertTo(maps.strength, CV_32F, 1.0 / (fullStrength - flatStrength),
                        -flatStrength / (fullStrength - flatStrength));
    cv::min(cv::max(maps.strength, 0.0), 1.0, maps.strength);
    // With the anchor at the top-left, each pixel's minimum and maximum cover the pixel itself and
    // its right, lower and lower-right neighbours, per channel. A block index of floor therefore
    // spans the two source pixels either side of the position.
    const cv::Mat block = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2, 2));
    cv::erode(bgra, maps.low, block, cv::Point(0, 0), 1, cv::BORDER_REPLICATE);
    cv::dilate(bgra, maps.high, block, cv::Point(0, 0), 1, cv::BORDER_REPLICATE);
    return maps;
}

} // namespace

// The picture is converted to a four-byte-per-pixel format so one Mat type serves both cases.
// Premultiplied alpha keeps the colour of transparent pixels from bleeding into their neighbours
// while interpolating.
QImage edgeAdaptiveScaled(const QImage& picture, int width, int height) {
    if (picture.isNull() || width < 1 || height < 1)
        return {};
    const bool alpha = picture.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage source = picture.convertToFormat(format);
    const int sw = source.width();
    const int sh = source.height();
    // Wraps the converted image's bits without copying them. The Mat is only read, and `source`
    // outlives every use because it is local to this call.
    const cv::Mat src(sh, sw, CV_8UC4, const_cast<uchar*>(source.constBits()),
                      static_cast<std::size_t>(source.bytesPerLine()));
    QImage result(width, height, format);
    if (result.isNull())
        return {};
    const EdgeMaps maps = edgeMaps(src);
    const AxisTaps columns = axisTaps(sw, width);
    const AxisTaps rows = axisTaps(sh, height);
    const std::size_t line = static_cast<std::size_t>(width) * 4;
    // Rounds the band count up: 100 rows make 7 bands, six of 16 rows and a last one of 4.
    const int bands = (height + bandRows - 1) / bandRows;

    // Each band writes only its own rows of `result`, and each worker keeps its own scratch
    // vectors, so bands share nothing they write.
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        std::vector<float> across; // source rows interpolated to the output width
        std::vector<float> base;   // the band's output rows, one above and one below
        std::vector<float> softened(line);
        for (int band = range.start; band < range.end; ++band) {
            const int y0 = band * bandRows;
            const int y1 = std::min(height, y0 + bandRows);
            // One output row above and one below the band are interpolated as well, because the
            // vertical blur reads each row's neighbours.
            const int top = std::max(0, y0 - 1);
            const int bottom = std::min(height - 1, y1);
            // Tap indices never fall as the output row rises, so the first tap of the top row and
            // the last tap of the bottom row bound every source row the band reads.
            const int firstSource = rows.index[static_cast<std::size_t>(top) * taps];
            const int lastSource = rows.index[static_cast<std::size_t>(bottom) * taps + taps - 1];
            across.resize(static_cast<std::size_t>(lastSource - firstSource + 1) * line);
            // The horizontal pass filters each needed source row once, to the output width, in
            // float.
            for (int sy = firstSource; sy <= lastSource; ++sy) {
                const auto* in = src.ptr<std::uint8_t>(sy);
                float* out = across.data() + static_cast<std::size_t>(sy - firstSource) * line;
                for (int ox = 0; ox < width; ++ox) {
                    const int* index = columns.index.data() + static_cast<std::size_t>(ox) * taps;
                    const float* weight = columns.weight.data() + static_cast<std::size_t>(ox) * taps;
                    float sum[4] = {0, 0, 0, 0};
                    for (int i = 0; i < taps; ++i) {
                        const std::uint8_t* p = in + 4 * index[i];
                        for (int c = 0; c < 4; ++c)
                            sum[c] += weight[i] * static_cast<float>(p[c]);
                    }
                    for (int c = 0; c < 4; ++c)
                        out[4 * ox + c] = sum[c];
                }
            }
            // The vertical pass mixes the horizontally filtered rows with each output row's six
            // weights. `index[i] - firstSource` stays inside `across` by the bound above.
            base.resize(static_cast<std::size_t>(bottom - top + 1) * line);
            for (int oy = top; oy <= bottom; ++oy) {
                const int* index = rows.index.data() + static_cast<std::size_t>(oy) * taps;
                const float* weight = rows.weight.data() + static_cast<std::size_t>(oy) * taps;
                float* out = base.data() + static_cast<std::size_t>(oy - top) * line;
                std::fill(out, out + line, 0.0F);
                for (int i = 0; i < taps; ++i) {
                    const float* in = across.data() + static_cast<std::size_t>(index[i] - firstSource) * line;
                    const float w = weight[i];
                    for (std::size_t k = 0; k < line; ++k)
                        out[k] += w * in[k];
                }
            }
            // At the picture's top or bottom, the row itself stands in for the missing neighbour
            // in the vertical blur.
            for (int oy = y0; oy < y1; ++oy) {
                const float* mid = base.data() + static_cast<std::size_t>(oy - top) * line;
                const float* up = base.data() + static_cast<std::size_t>(std::max(oy - 1, 0) - top) * line;
                const float* down =
                    base.data() + static_cast<std::size_t>(std::min(oy + 1, height - 1) - top) * line;
                for (std::size_t k = 0; k < line; ++k)
                    softened[k] = 0.5F * mid[k] + 0.25F * (up[k] + down[k]);
                // The clamp range comes from the floor source row, while the edge strength comes
                // from the nearest source row.
                const int sy = rows.block[static_cast<std::size_t>(oy)];
                const auto* low = maps.low.ptr<std::uint8_t>(sy);
                const auto* high = maps.high.ptr<std::uint8_t>(sy);
                const float* strengths = maps.strength.ptr<float>(rows.nearest[static_cast<std::size_t>(oy)]);
                auto* out = reinterpret_cast<std::uint8_t*>(result.scanLine(oy));
                for (int ox = 0; ox < width; ++ox) {
                    const int left = std::max(ox - 1, 0);
                    const int right = std::min(ox + 1, width - 1);
                    const float amount =
                        sharpenAmount * strengths[columns.nearest[static_cast<std::size_t>(ox)]];
                    const int s = 4 * columns.block[static_cast<std::size_t>(ox)];
                    for (int c = 0; c < 4; ++c) {
                        const float value = mid[4 * ox + c];
                        const float soft = 0.5F * softened[4 * ox + c] +
                                           0.25F * (softened[4 * left + c] + softened[4 * right + c]);
                        // Adds the pixel's distance from the blur, scaled by the amount, and holds
                        // the result within the block's range widened by 6. Example: value 100 and
                        // soft 90 at full strength give 100 + 1.3 × 10 = 113, which becomes 111
                        // when the block range is 80 to 105.
                        const float sharp = std::clamp(value + amount * (value - soft),
                                                       static_cast<float>(low[s + c]) - overshoot,
                                                       static_cast<float>(high[s + c]) + overshoot);
                        // Adding 0.5 before truncation rounds to the nearest integer. The clamp
                        // comes first because the range minus the overshoot can drop below 0 or
                        // rise above 255.
                        out[4 * ox + c] = static_cast<std::uint8_t>(std::clamp(sharp + 0.5F, 0.0F, 255.0F));
                    }
                    // Sharpening can push a colour channel above alpha, which a premultiplied
                    // pixel must not have, so each colour channel is capped at the alpha byte.
                    if (alpha) {
                        const std::uint8_t a = out[4 * ox + 3];
                        for (int c = 0; c < 3; ++c)
                            out[4 * ox + c] = std::min(out[4 * ox + c], a);
                    }
                }
            }
        }
    });
    // Interpolation keeps pixel values in the input's colour space, so that space is carried over
    // to the result.
    result.setColorSpace(picture.colorSpace());
    return result;
}

} // namespace quillmark::image
