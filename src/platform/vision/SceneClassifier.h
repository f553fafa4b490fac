#pragma once

// A small scene classifier of our own: faces give "people", "portrait",
// "group" and "crowd"; the colour and light layout gives words such as
// "sky", "sunset", "night", "indoor", "outdoor", "nature", "water", "snow",
// "stage" and "concert". Each label carries a confidence in 0...1; every
// label the classifier knows is reported, those that do not apply with a low
// confidence, so callers choose their own cut.

#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/vision/VisionGeometry.h"

namespace quillmark::vision {

struct SceneClassification {
    std::string identifier;
    double confidence = 0;
    bool operator==(const SceneClassification&) const = default;
};

// Faces already found on a picture, normalised to it.
using KnownFaces = std::optional<std::vector<NormalizedRect>>;

// Labels in the classifier's own fixed order (not sorted by confidence).
// None when the picture is null. Given the picture's faces, the classifier
// does not look for them again.
std::optional<std::vector<SceneClassification>> classifyScene(const QImage& picture,
                                                              const KnownFaces& faces = std::nullopt);

// Every label classifyScene can report, in its order.
const std::vector<std::string>& sceneLabels();

} // namespace quillmark::vision
