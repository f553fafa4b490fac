#include "platform/scaler/EdgeAdaptiveScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <vector>

#include <QColorSpace>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace quillmark::image {

namespace {

// Edge directions are told apart in 16 steps over half a turn, and how
// clearly a pixel lies on one edge in 3 levels; class 0 is "no clear edge"
// and takes the plain cubic kernel.
constexpr int directionSteps = 16;
constexpr int coherenceLevels = 3;
constexpr int classCount = 1 + directionSteps * coherenceLevels;
// Sub-pixel positions are rounded to 1/32 pixel.
constexpr int phaseSteps = 32;
constexpr int phaseCount = phaseSteps + 1;
constexpr int taps = 16;

// Gradient strength (Sobel on 0…255 luma) below which a pixel counts as flat,
// and the strength from which it is sharpened fully.
constexpr float flatStrength = 24.0F;
constexpr float fullStrength = 96.0F;
constexpr float sharpenAmount = 0.9F;
// How far the sharpened value may leave the range of the 2 × 2 source pixels
// around it.
constexpr float overshoot = 6.0F;

float cubic(float t) {
    constexpr float a = -0.75F;
    t = std::fabs(t);
    if (t < 1.0F)
        return ((a + 2.0F) * t - (a + 3.0F)) * t * t + 1.0F;
    if (t < 2.0F)
        return ((a * t - 5.0F * a) * t + 8.0F * a) * t - 4.0F * a;
    return 0.0F;
}

// Weights of the 4 × 4 taps for every class and sub-pixel phase.
class KernelTable {
  public:
    KernelTable() : weights_(static_cast<std::size_t>(classCount) * phaseCount * phaseCount * taps) {
        for (int kind = 0; kind < classCount; ++kind) {
            float along = 1.0F;
            float angle = 0.0F;
            if (kind > 0) {
                const int direction = (kind - 1) / coherenceLevels;
                const int level = (kind - 1) % coherenceLevels + 1;
                angle = static_cast<float>(direction) * std::numbers::pi_v<float> / directionSteps;
                along = 1.0F + 0.5F * static_cast<float>(level);
            }
            const float ex = std::cos(angle);
            const float ey = std::sin(angle);
            for (int qy = 0; qy < phaseCount; ++qy) {
                for (int qx = 0; qx < phaseCount; ++qx) {
                    const float fx = static_cast<float>(qx) / phaseSteps;
                    const float fy = static_cast<float>(qy) / phaseSteps;
                    float* w = at(kind, qx, qy);
                    float sum = 0.0F;
                    for (int j = 0; j < 4; ++j) {
                        for (int i = 0; i < 4; ++i) {
                            const float dx = static_cast<float>(i - 1) - fx;
                            const float dy = static_cast<float>(j - 1) - fy;
                            float value = 0.0F;
                            if (kind == 0) {
                                value = cubic(dx) * cubic(dy);
                            } else {
                                const float u = dx * ex + dy * ey;
                                const float v = -dx * ey + dy * ex;
                                value = cubic(u / along) * cubic(v);
                            }
                            w[j * 4 + i] = value;
                            sum += value;
                        }
                    }
                    for (int k = 0; k < taps; ++k)
                        w[k] /= sum;
                }
            }
        }
    }

    const float* at(int kind, int qx, int qy) const {
        return weights_.data() +
               ((static_cast<std::size_t>(kind) * phaseCount + qy) * phaseCount + qx) * taps;
    }

  private:
    float* at(int kind, int qx, int qy) { return const_cast<float*>(std::as_const(*this).at(kind, qx, qy)); }

    std::vector<float> weights_;
};

const KernelTable& kernelTable() {
    static const KernelTable table;
    return table;
}

struct EdgeMaps {
    cv::Mat kind;     // CV_8U class per source pixel
    cv::Mat strength; // CV_32F sharpen share 0…1 per source pixel
};

EdgeMaps edgeMaps(const cv::Mat& bgra) {
    cv::Mat luma;
    cv::cvtColor(bgra, luma, cv::COLOR_BGRA2GRAY);
    luma.convertTo(luma, CV_32F);
    cv::Mat gx;
    cv::Mat gy;
    cv::Sobel(luma, gx, CV_32F, 1, 0, 3, 1.0, 0.0, cv::BORDER_REPLICATE);
    cv::Sobel(luma, gy, CV_32F, 0, 1, 3, 1.0, 0.0, cv::BORDER_REPLICATE);
    cv::Mat jxx = gx.mul(gx);
    cv::Mat jxy = gx.mul(gy);
    cv::Mat jyy = gy.mul(gy);
    const cv::Size window(3, 3);
    cv::boxFilter(jxx, jxx, -1, window, cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    cv::boxFilter(jxy, jxy, -1, window, cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    cv::boxFilter(jyy, jyy, -1, window, cv::Point(-1, -1), true, cv::BORDER_REPLICATE);

    EdgeMaps maps{cv::Mat(bgra.size(), CV_8U), cv::Mat(bgra.size(), CV_32F)};
    cv::parallel_for_(cv::Range(0, bgra.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const float* xx = jxx.ptr<float>(y);
            const float* xy = jxy.ptr<float>(y);
            const float* yy = jyy.ptr<float>(y);
            auto* kind = maps.kind.ptr<std::uint8_t>(y);
            auto* strength = maps.strength.ptr<float>(y);
            for (int x = 0; x < bgra.cols; ++x) {
                const float trace = xx[x] + yy[x];
                const float spread = std::sqrt((xx[x] - yy[x]) * (xx[x] - yy[x]) + 4.0F * xy[x] * xy[x]);
                const float largest = std::sqrt(std::max(0.0F, 0.5F * (trace + spread)));
                strength[x] =
                    std::clamp((largest - flatStrength) / (fullStrength - flatStrength), 0.0F, 1.0F);
                const float coherence = spread / (trace + 1e-6F);
                if (largest < flatStrength || coherence < 0.3F) {
                    kind[x] = 0;
                    continue;
                }
                const int level = coherence < 0.55F ? 0 : (coherence < 0.8F ? 1 : 2);
                // The gradient points across the edge; the edge runs a quarter
                // turn from it.
                float angle = 0.5F * std::atan2(2.0F * xy[x], xx[x] - yy[x]) + std::numbers::pi_v<float> / 2;
                int direction =
                    static_cast<int>(std::lround(angle / std::numbers::pi_v<float> * directionSteps));
                direction = ((direction % directionSteps) + directionSteps) % directionSteps;
                kind[x] = static_cast<std::uint8_t>(1 + direction * coherenceLevels + level);
            }
        }
    });
    return maps;
}

// Source index and phase of each output position along one axis.
struct AxisStep {
    int index = 0; // first of the four taps' middle pair (floor of the position)
    int phase = 0; // 0…phaseSteps
    int nearest = 0;
};

std::vector<AxisStep> axisSteps(int sourceLength, int outputLength) {
    std::vector<AxisStep> steps(static_cast<std::size_t>(outputLength));
    const double ratio = static_cast<double>(sourceLength) / outputLength;
    for (int o = 0; o < outputLength; ++o) {
        const double position = (o + 0.5) * ratio - 0.5;
        const double floor = std::floor(position);
        AxisStep& step = steps[static_cast<std::size_t>(o)];
        step.index = static_cast<int>(floor);
        step.phase = static_cast<int>(std::lround((position - floor) * phaseSteps));
        step.nearest = std::clamp(static_cast<int>(std::lround(position)), 0, sourceLength - 1);
    }
    return steps;
}

std::uint8_t toByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value + 0.5F, 0.0F, 255.0F));
}

} // namespace

QImage edgeAdaptiveScaled(const QImage& picture, int width, int height) {
    if (picture.isNull() || width < 1 || height < 1)
        return {};
    const bool alpha = picture.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage source = picture.convertToFormat(format);
    const int sw = source.width();
    const int sh = source.height();
    const cv::Mat src(sh, sw, CV_8UC4, const_cast<uchar*>(source.constBits()),
                      static_cast<std::size_t>(source.bytesPerLine()));
    const EdgeMaps maps = edgeMaps(src);
    const KernelTable& table = kernelTable();
    const std::vector<AxisStep> columns = axisSteps(sw, width);
    const std::vector<AxisStep> rows = axisSteps(sh, height);

    cv::Mat base(height, width, CV_8UC4);
    cv::parallel_for_(cv::Range(0, height), [&](const cv::Range& range) {
        for (int oy = range.start; oy < range.end; ++oy) {
            const AxisStep& row = rows[static_cast<std::size_t>(oy)];
            std::array<const std::uint8_t*, 4> lines{};
            for (int j = 0; j < 4; ++j)
                lines[static_cast<std::size_t>(j)] =
                    src.ptr<std::uint8_t>(std::clamp(row.index - 1 + j, 0, sh - 1));
            const auto* kinds = maps.kind.ptr<std::uint8_t>(row.nearest);
            auto* out = base.ptr<std::uint8_t>(oy);
            for (int ox = 0; ox < width; ++ox) {
                const AxisStep& column = columns[static_cast<std::size_t>(ox)];
                const float* w = table.at(kinds[column.nearest], column.phase, row.phase);
                std::array<int, 4> xs{};
                for (int i = 0; i < 4; ++i)
                    xs[static_cast<std::size_t>(i)] = 4 * std::clamp(column.index - 1 + i, 0, sw - 1);
                float sum[4] = {0, 0, 0, 0};
                for (int j = 0; j < 4; ++j) {
                    const std::uint8_t* line = lines[static_cast<std::size_t>(j)];
                    for (int i = 0; i < 4; ++i) {
                        const float weight = w[j * 4 + i];
                        const std::uint8_t* p = line + xs[static_cast<std::size_t>(i)];
                        sum[0] += weight * p[0];
                        sum[1] += weight * p[1];
                        sum[2] += weight * p[2];
                        sum[3] += weight * p[3];
                    }
                }
                for (int c = 0; c < 4; ++c)
                    out[4 * ox + c] = toByte(sum[c]);
            }
        }
    });

    cv::Mat blurred;
    cv::GaussianBlur(base, blurred, cv::Size(3, 3), 0.85, 0.85, cv::BORDER_REPLICATE);

    QImage result(width, height, format);
    if (result.isNull())
        return {};
    cv::parallel_for_(cv::Range(0, height), [&](const cv::Range& range) {
        for (int oy = range.start; oy < range.end; ++oy) {
            const AxisStep& row = rows[static_cast<std::size_t>(oy)];
            const std::uint8_t* top = src.ptr<std::uint8_t>(std::clamp(row.index, 0, sh - 1));
            const std::uint8_t* bottom = src.ptr<std::uint8_t>(std::clamp(row.index + 1, 0, sh - 1));
            const float* strengths = maps.strength.ptr<float>(row.nearest);
            const auto* in = base.ptr<std::uint8_t>(oy);
            const auto* soft = blurred.ptr<std::uint8_t>(oy);
            auto* out = reinterpret_cast<std::uint8_t*>(result.scanLine(oy));
            for (int ox = 0; ox < width; ++ox) {
                const AxisStep& column = columns[static_cast<std::size_t>(ox)];
                const float amount = sharpenAmount * strengths[column.nearest];
                const int left = 4 * std::clamp(column.index, 0, sw - 1);
                const int right = 4 * std::clamp(column.index + 1, 0, sw - 1);
                for (int c = 0; c < 4; ++c) {
                    const int k = 4 * ox + c;
                    const float value = in[k] + amount * static_cast<float>(in[k] - soft[k]);
                    const float low =
                        std::min({top[left + c], top[right + c], bottom[left + c], bottom[right + c]});
                    const float high =
                        std::max({top[left + c], top[right + c], bottom[left + c], bottom[right + c]});
                    out[k] = toByte(std::clamp(value, low - overshoot, high + overshoot));
                }
                if (alpha) {
                    const std::uint8_t a = out[4 * ox + 3];
                    for (int c = 0; c < 3; ++c)
                        out[4 * ox + c] = std::min(out[4 * ox + c], a);
                }
            }
        }
    });
    result.setColorSpace(picture.colorSpace());
    return result;
}

} // namespace quillmark::image
