#pragma once

// Where the eye goes first in a picture: OpenCV's spectral-residual saliency
// map, thresholded into regions; each region's rectangle is reported,
// strongest region first.

#include <optional>
#include <vector>

#include <QImage>

#include "platform/vision/VisionGeometry.h"

namespace quillmark::vision {

struct SalientObject {
    NormalizedRect boundingBox; // normalised to the picture, origin at the bottom left
    double confidence = 0;      // share of the map's saliency inside the region, 0...1
    bool operator==(const SalientObject&) const = default;
};

// None when the picture is null or the saliency map cannot be computed; an
// empty list for a picture without a region that stands out (a flat one).
std::optional<std::vector<SalientObject>> attentionSalientObjects(const QImage& picture);

} // namespace quillmark::vision
