#include "platform/vision/AttentionSaliency.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>
#include <opencv2/saliency.hpp>

#include "platform/vision/VisionPixels.h"

namespace quillmark::vision {

namespace {

// The spectral residual works on a 64 × 64 spectrum, so a small copy of the
// picture carries all it uses.
constexpr int mapSide = 128;
// A pixel belongs to a region when its saliency is at least this share of
// the strongest pixel and well above the map's mean.
constexpr double peakShare = 0.35;
constexpr double meanFactor = 2.0;
// Regions smaller than this share of the picture are noise.
constexpr double smallestRegion = 0.004;

} // namespace

std::optional<std::vector<SalientObject>> attentionSalientObjects(const QImage& picture) {
    if (picture.isNull())
        return std::nullopt;
    double scale = 1;
    const cv::Mat gray = detail::resizedToLongerSide(detail::grayMatrix(picture), mapSide, scale);
    if (gray.empty())
        return std::nullopt;

    cv::Mat map;
    try {
        cv::Ptr<cv::saliency::StaticSaliencySpectralResidual> residual =
            cv::saliency::StaticSaliencySpectralResidual::create();
        if (!residual->computeSaliency(gray, map) || map.empty())
            return std::nullopt;
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    map.convertTo(map, CV_32F);
    cv::patchNaNs(map, 0);

    double lowest = 0;
    double highest = 0;
    cv::minMaxLoc(map, &lowest, &highest);
    const double mean = cv::mean(map)[0];
    std::vector<SalientObject> objects;
    if (!(highest > 1e-6) || !std::isfinite(highest))
        return objects; // a flat picture: nothing stands out

    cv::Mat mask = map >= std::max(peakShare * highest, meanFactor * mean);
    // Join the parts of one subject (eyes, mouth, hands) into one region.
    const int joinSide = std::max(3, static_cast<int>(std::lround(std::max(map.cols, map.rows) * 0.06)) | 1);
    cv::dilate(mask, mask, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(joinSide, joinSide)));

    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    std::vector<double> mass(static_cast<std::size_t>(count), 0.0);
    double total = 0;
    for (int y = 0; y < map.rows; ++y) {
        for (int x = 0; x < map.cols; ++x) {
            const float value = map.at<float>(y, x);
            total += value;
            mass[static_cast<std::size_t>(labels.at<int>(y, x))] += value;
        }
    }
    const double width = map.cols;
    const double height = map.rows;
    for (int label = 1; label < count; ++label) {
        const double left = stats.at<int>(label, cv::CC_STAT_LEFT);
        const double top = stats.at<int>(label, cv::CC_STAT_TOP);
        const double w = stats.at<int>(label, cv::CC_STAT_WIDTH);
        const double h = stats.at<int>(label, cv::CC_STAT_HEIGHT);
        if (w * h < smallestRegion * width * height)
            continue;
        SalientObject object;
        object.boundingBox = {left / width, 1.0 - (top + h) / height, w / width, h / height};
        object.confidence =
            total > 0 ? std::clamp(mass[static_cast<std::size_t>(label)] / total, 0.0, 1.0) : 0.0;
        objects.push_back(object);
    }
    std::stable_sort(objects.begin(), objects.end(), [](const SalientObject& a, const SalientObject& b) {
        return a.confidence > b.confidence;
    });
    return objects;
}

} // namespace quillmark::vision
