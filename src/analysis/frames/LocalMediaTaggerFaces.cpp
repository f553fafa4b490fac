/*
 * Implements the face part of the tagger. Faces found by the vision layer are cropped with padding
 * and turned into feature prints, and prints are compared by the vision layer's distance against
 * the match threshold. A smile measure is gathered from lip landmarks. Crop geometry converts a
 * bottom-left-origin normalised rectangle into top-left pixel coordinates, rounded outward and
 * clipped.
 */
#include "analysis/frames/LocalMediaTagger.h"

#include <algorithm>
#include <cmath>

#include "analysis/frames/ExpressionMeasures.h"

namespace quillmark::LocalMediaTagger {

namespace {

// A crop must be wider and taller than this many pixels.
constexpr int smallestCrop = 8;
// Float noise must not push a crop edge onto the next whole pixel.
constexpr double edgeSlack = 1e-9;

} // namespace

QRect faceCropRect(int width, int height, const vision::NormalizedRect& r) {
    // Padding comes from the shorter normalised side. For example, a box at 0.4, 0.5 sized 0.2 ×
    // 0.1 on a 1000 × 500 picture gets pad 0.018 and becomes the pixel rectangle 382, 191, 236 ×
    // 68.
    const double pad = facePadding * std::min(r.width, r.height);
    const double x = (r.minX() - pad) * width;
    // Flips the vertical axis: the pixel top edge comes from the box's maxY, which is measured
    // from the bottom.
    const double y = (1.0 - r.maxY() - pad) * height;
    const double w = (r.width + 2 * pad) * width;
    const double h = (r.height + 2 * pad) * height;
    // Non-finite input gives an empty rectangle, which cropFace then rejects by its size.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return {};
    // Round outward to whole pixels, then keep the part inside the picture.
    const double left = std::floor(x + edgeSlack);
    const double top = std::floor(y + edgeSlack);
    const double right = std::ceil(x + w - edgeSlack);
    const double bottom = std::ceil(y + h - edgeSlack);
    const double clippedLeft = std::max(left, 0.0);
    const double clippedTop = std::max(top, 0.0);
    const double clippedRight = std::min(right, static_cast<double>(width));
    const double clippedBottom = std::min(bottom, static_cast<double>(height));
    // A box wholly outside the picture clips to nothing and yields an empty rectangle.
    if (clippedRight <= clippedLeft || clippedBottom <= clippedTop)
        return {};
    return QRect(static_cast<int>(clippedLeft), static_cast<int>(clippedTop),
                 static_cast<int>(clippedRight - clippedLeft), static_cast<int>(clippedBottom - clippedTop));
}

std::optional<QImage> cropFace(const QImage& picture, const vision::NormalizedRect& normalizedRect) {
    if (picture.isNull())
        return std::nullopt;
    const QRect crop = faceCropRect(picture.width(), picture.height(), normalizedRect);
    // The size check runs on the clipped crop, so a face cut off at the picture edge can fail it
    // even when its box is large.
    if (crop.width() <= smallestCrop || crop.height() <= smallestCrop)
        return std::nullopt;
    QImage face = picture.copy(crop);
    if (face.isNull())
        return std::nullopt;
    return face;
}

std::optional<FacePrint> featurePrint(const QImage& faceCrop) {
    return vision::featurePrint(faceCrop);
}

std::vector<DetectedFace> detectFaces(const QImage& picture,
                                      const std::vector<vision::FaceObservation>& faces) {
    std::vector<DetectedFace> detected;
    // Faces with no usable crop or no print are dropped, so the result can be shorter than
    // `faces`.
    for (const vision::FaceObservation& face : faces) {
        const std::optional<QImage> crop = cropFace(picture, face.boundingBox);
        if (!crop)
            continue;
        std::optional<FacePrint> print = featurePrint(*crop);
        if (!print)
            continue;
        detected.push_back({face.boundingBox, std::move(*print)});
    }
    return detected;
}

std::vector<DetectedFace> detectFaces(const QImage& picture) {
    const std::optional<std::vector<vision::FaceObservation>> faces = vision::detectFaceRectangles(picture);
    if (!faces)
        return {};
    return detectFaces(picture, *faces);
}

std::optional<float> printDistance(const FacePrint& first, const FacePrint& second) {
    return vision::printDistance(first, second);
}

bool isSamePerson(const FacePrint& first, const FacePrint& second) {
    const std::optional<float> distance = printDistance(first, second);
    return distance && *distance <= matchThreshold;
}

std::optional<Uuid> matchPeople(const FacePrint& facePrints, const std::vector<NamedPerson>& people) {
    std::optional<Uuid> best;
    // This value is not read until `best` is set, so its starting value does not matter.
    float bestDistance = 0;
    for (const NamedPerson& person : people) {
        const std::optional<float> distance = printDistance(facePrints, person.printData);
        // The negated comparison also skips a NaN distance.
        if (!distance || !(*distance <= matchThreshold))
            continue;
        // Strict less-than keeps the earlier person on a tie.
        if (!best || *distance < bestDistance) {
            best = person.id;
            bestDistance = *distance;
        }
    }
    return best;
}

bool matchesAny(const FacePrint& print, const std::vector<FacePrint>& among) {
    return std::any_of(among.begin(), among.end(),
                       [&](const FacePrint& other) { return isSamePerson(print, other); });
}

std::optional<double> smileLift(const QImage& picture) {
    const std::optional<std::vector<vision::FaceObservation>> faces = vision::detectFaceLandmarks(picture);
    if (!faces)
        return std::nullopt;
    std::vector<SmileFaceEntry> entries;
    for (const vision::FaceObservation& face : *faces) {
        SmileFaceEntry entry;
        // The area is in normalised units. Faces without landmarks are still passed on, with no
        // lips.
        entry.area = face.boundingBox.width * face.boundingBox.height;
        if (face.landmarks)
            entry.outerLips = face.landmarks->outerLips;
        entries.push_back(std::move(entry));
    }
    // When the measure finds nothing the result is 0, which keeps "no usable mouth" apart from
    // unreadable landmarks (none).
    return smileLiftMeasure(entries).value_or(0.0);
}

} // namespace quillmark::LocalMediaTagger
