/*
 * Scores a picture against a fixed label list using only colour statistics and face counts.
 * colourLayout reads a copy with a longer side of 64 into shares of sky, sunset, foliage, water,
 * snow and coloured-light pixels, plus the mean luma. faceLayout counts faces, either from
 * rectangles the caller passes in or by detecting on a copy reduced to a longer side of at most
 * 480. classifyScene turns these values into one confidence per label with fixed formulas and
 * returns them in sceneLabels order, each clamped to 0...1.
 */
#include "platform/vision/SceneClassifier.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "platform/vision/FaceDetector.h"
#include "platform/vision/VisionPixels.h"

namespace quillmark::vision {

namespace {

// Colour layout is read from a raster this small; faces from a copy of this
// longer side (faces below about a sixth of the picture's width do not make
// it a picture of people).
constexpr int colourSide = 64;
// With the detector's 80-pixel minimum, a face must span at least 80 / 480 ≈ 0.167 of the
// picture's longer side to count.
constexpr int faceSide = 480;
// The detector's smallest face, in pixels of the copy it looks at.
constexpr int smallestFaceSide = 80;

// NaN and infinities become 0, so every score stays a number in 0...1.
double clamp01(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

// Each field except meanLuma ends as a share 0...1 of the pixels in the region named by its
// comment.
struct ColourLayout {
    double meanLuma = 0;
    double skyTop = 0;         // blue or bright overcast sky in the top third
    double sunsetTop = 0;      // saturated orange and red in the top half
    double foliage = 0;        // greens over the whole picture
    double waterBottom = 0;    // blue-green in the bottom third
    double snow = 0;           // bright, colourless
    double colouredLights = 0; // bright saturated spots
};

ColourLayout colourLayout(const QImage& picture) {
    ColourLayout layout;
    double scale = 1;
    const cv::Mat rgb = detail::resizedToLongerSide(detail::rgbMatrix(picture), colourSide, scale);
    if (rgb.empty())
        return layout;
    cv::Mat rgbFloat;
    rgb.convertTo(rgbFloat, CV_32FC3, 1.0 / 255.0);
    cv::Mat hsv;
    // Float input gives hue in degrees (0...360) rather than OpenCV's halved 8-bit range, which
    // the thresholds below rely on.
    cv::cvtColor(rgbFloat, hsv, cv::COLOR_RGB2HSV); // hue in degrees, s and v in 0...1

    const int rows = hsv.rows;
    const int cols = hsv.cols;
    double topThird = 0, topHalf = 0, bottomThird = 0, all = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const cv::Vec3f c = rgbFloat.at<cv::Vec3f>(y, x);
            const cv::Vec3f p = hsv.at<cv::Vec3f>(y, x);
            const double h = p[0], s = p[1], v = p[2];
            // Rec. 709 weights applied to R, G, B in that order.
            const double luma = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
            layout.meanLuma += luma;
            all += 1;
            // For 64 rows, the top third is rows 0-21, the top half rows 0-31, and the bottom
            // third rows 43-63.
            const bool inTopThird = y < rows / 3.0;
            const bool inTopHalf = y < rows / 2.0;
            const bool inBottomThird = y >= rows * 2.0 / 3.0;
            if (inTopThird) {
                topThird += 1;
                // Blue pixels count fully; bright grey pixels count half, so an overcast sky alone
                // scores at most 0.5.
                if (h >= 185 && h <= 250 && s >= 0.15 && v >= 0.45)
                    layout.skyTop += 1;
                else if (v >= 0.78 && s < 0.12)
                    layout.skyTop += 0.5;
            }
            if (inTopHalf) {
                topHalf += 1;
                // Red wraps around the hue circle, so both hue below 45 and hue from 330 count.
                if ((h < 45 || h >= 330) && s >= 0.35 && v >= 0.4)
                    layout.sunsetTop += 1;
            }
            if (inBottomThird) {
                bottomThird += 1;
                if (h >= 170 && h <= 240 && s >= 0.2 && v >= 0.25)
                    layout.waterBottom += 1;
            }
            if (h >= 65 && h <= 170 && s >= 0.2 && v >= 0.15)
                layout.foliage += 1;
            if (v >= 0.85 && s < 0.1)
                layout.snow += 1;
            if (v >= 0.7 && s >= 0.45)
                layout.colouredLights += 1;
        }
    }
    // max(..., 1) keeps an empty raster from dividing by zero; every share then stays 0.
    layout.meanLuma /= std::max(all, 1.0);
    layout.skyTop /= std::max(topThird, 1.0);
    layout.sunsetTop /= std::max(topHalf, 1.0);
    layout.waterBottom /= std::max(bottomThird, 1.0);
    layout.foliage /= std::max(all, 1.0);
    layout.snow /= std::max(all, 1.0);
    layout.colouredLights /= std::max(all, 1.0);
    return layout;
}

struct FaceLayout {
    int count = 0;
    double largestArea = 0; // share of the picture
};

// Faces found on a larger copy count only when as wide as the detector's
// smallest face on the classifier's own copy.
FaceLayout faceLayout(const QImage& picture, const std::vector<NormalizedRect>& faces) {
    FaceLayout layout;
    const double longer = std::max(picture.width(), picture.height());
    // 80 / 480 ≈ 0.167, measured as a share of the picture's longer side.
    const double narrowest = smallestFaceSide / static_cast<double>(faceSide);
    for (const NormalizedRect& face : faces) {
        // Rescales a width normalised to the picture's width to a share of its longer side: on an
        // 800 × 1200 picture, width 0.2 gives 0.133 and is skipped.
        if (face.width * picture.width() / longer < narrowest)
            continue;
        layout.count += 1;
        layout.largestArea = std::max(layout.largestArea, face.width * face.height);
    }
    return layout;
}

FaceLayout faceLayout(const QImage& picture) {
    FaceLayout layout;
    const int longer = std::max(picture.width(), picture.height());
    // The reduced copy has a longer side of 480, which the detector neither shrinks (≤ 640) nor
    // enlarges (> 360), so its 80-pixel window matches smallestFaceSide; smaller pictures go
    // through unchanged.
    const QImage small =
        longer > faceSide ? picture.scaled(faceSide, faceSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          : picture;
    const std::optional<std::vector<FaceObservation>> faces = detectFaceRectangles(small);
    // A detection that returns none is treated as zero faces rather than a failure.
    if (!faces)
        return layout;
    layout.count = static_cast<int>(faces->size());
    for (const FaceObservation& face : *faces)
        layout.largestArea = std::max(layout.largestArea, face.boundingBox.width * face.boundingBox.height);
    return layout;
}

} // namespace

// The order must match the confidences vector in classifyScene, index for index.
const std::vector<std::string>& sceneLabels() {
    static const std::vector<std::string> labels{"people", "portrait", "group",   "crowd", "sky",
                                                 "sunset", "night",    "nature",  "water", "snow",
                                                 "stage",  "concert",  "outdoor", "indoor"};
    return labels;
}

std::optional<std::vector<SceneClassification>> classifyScene(const QImage& picture, const KnownFaces& known) {
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return std::nullopt;
    const ColourLayout colour = colourLayout(picture);
    const FaceLayout faces = known ? faceLayout(picture, *known) : faceLayout(picture);

    // One face gives 0.7, two give 0.8, three or more give 0.9.
    const double people = faces.count > 0 ? clamp01(0.6 + 0.1 * std::min(faces.count, 3)) : 0.0;
    // With a largest face area of 0.04, the score is 0.3 + 2 × 0.2 = 0.7; from area 0.1225 on, it
    // saturates at 1.
    const double portrait =
        faces.count >= 1 && faces.count <= 2 ? clamp01(0.3 + 2.0 * std::sqrt(faces.largestArea)) : 0.0;
    const double group = faces.count >= 2 && faces.count <= 5 ? 0.7 : 0.0;
    // Six faces give 0.78; fourteen or more give 1.
    const double crowd = faces.count >= 6 ? clamp01(0.6 + 0.03 * faces.count) : 0.0;
    const double sky = clamp01(colour.skyTop * 1.6);
    // Pictures with mean luma of 0.7 or more get half the sunset score.
    const double sunset = clamp01(colour.sunsetTop * 2.0) * (colour.meanLuma < 0.7 ? 1.0 : 0.5);
    // Luma 0.1 gives 1, luma 0.2 gives 0.5, and luma of 0.3 or more gives 0.
    const double night = clamp01((0.3 - colour.meanLuma) / 0.2);
    const double nature = clamp01(colour.foliage * 1.8);
    // Sky above lowers water by up to half.
    const double water = clamp01(colour.waterBottom * 1.5) * (1.0 - 0.5 * sky);
    const double snow = colour.meanLuma > 0.6 ? clamp01(colour.snow * 1.5) : 0.0;
    // 1 at luma 0.2 or below, falling to 0 at luma 0.45.
    const double darkRoom = clamp01((0.45 - colour.meanLuma) / 0.25);
    // A coloured-light share of 0.125 saturates the light term, which is then scaled by darkness.
    const double stage = clamp01(colour.colouredLights * 8.0) * darkRoom;
    // The factor is at most 0.9, so concert never exceeds stage.
    const double concert = stage * (faces.count > 0 || colour.colouredLights > 0.05 ? 0.9 : 0.6);
    const double outdoor = clamp01(std::max({sky, nature, sunset, water, snow}) * 1.1);
    // At most 0.6, and 0.3 for very dark or very bright pictures.
    const double indoor = (1.0 - outdoor) * (colour.meanLuma > 0.15 && colour.meanLuma < 0.85 ? 0.6 : 0.3);

    const std::vector<double> confidences{people, portrait, group, crowd, sky,     sunset,  night,
                                          nature, water,    snow,  stage, concert, outdoor, indoor};
    std::vector<SceneClassification> result;
    const std::vector<std::string>& labels = sceneLabels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        result.push_back({labels[i], clamp01(confidences[i])});
    return result;
}

} // namespace quillmark::vision
