#pragma once

// Face measures of a still from its landmark outlines: how open the eyes are
// and how far the mouth corners lift (the smile measure). Points are
// normalised to the face's box with y pointing up.

#include <optional>
#include <vector>

#include "platform/vision/VisionGeometry.h"

namespace quillmark {

using LandmarkPoints = std::vector<vision::NormalizedPoint>;

// One face for the smile measure: the area of its box as a share of the
// picture (width × height, normalised) and the outline of its outer lips.
struct SmileFaceEntry {
    double area = 0;
    LandmarkPoints outerLips;
    bool operator==(const SmileFaceEntry&) const = default;
};

// Mean openness of the two eyes, 0...1; an outline of fewer than 4 points or
// of no width counts as open (1).
double eyeOpenness(const LandmarkPoints& left, const LandmarkPoints& right);

// The largest mouth-corner lift among the faces of at least 0.6 × the
// largest face area; none when no face has a usable mouth.
std::optional<double> smileLiftMeasure(const std::vector<SmileFaceEntry>& faces);

} // namespace quillmark
