#pragma once

// Stills with chosen scores for the ranking and hero-pick tests.

#include <string>
#include <vector>

#include "model/CandidateFrame.h"

namespace quillmark::test {

// A plain still that passes quality: no face, mid scores.
inline CandidateFrame still(double timestamp, double aesthetic = 0.5) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = timestamp;
    frame.isSelected = true;
    frame.scores.sharpness = 0.5;
    frame.scores.exposure = 0.6;
    frame.scores.saliency = 0.4;
    frame.scores.aesthetic = aesthetic;
    frame.scores.lumaMean = 0.45;
    frame.scores.eyesOpen = 1.0;
    return frame;
}

inline CandidateFrame tagged(CandidateFrame frame, std::vector<std::string> tags) {
    frame.tags = std::move(tags);
    return frame;
}

} // namespace quillmark::test
