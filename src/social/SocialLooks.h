#pragma once

// The colour grades of verticals, in our own pixel code: colour controls
// (saturation, brightness, contrast) and, for the warm and cool grades, a
// white-balance shift from a 6500 K neutral to a target temperature and tint.

#include <optional>

#include <QImage>

#include "model/social/SocialLook.h"

namespace quillmark::SocialComposer {

struct WhiteShift {
    double temperature = 6500; // kelvin of the target neutral
    double tint = 0;           // positive: towards magenta
    bool operator==(const WhiteShift&) const = default;
};

struct LookSettings {
    double brightness = 0; // added, in 0…1 of full scale
    double contrast = 1;   // around mid-grey
    double saturation = 1; // 0: grey
    std::optional<WhiteShift> white;
    bool operator==(const LookSettings&) const = default;
};

// None for `natural`, which leaves pictures as they are.
std::optional<LookSettings> lookSettings(SocialLook look);

// The picture graded for the look, in 32-bit form; `natural` returns it
// unchanged.
QImage applyLook(SocialLook look, const QImage& picture);

// The same on `picture` itself, which is made 32-bit first when it is not.
void applyLookInPlace(SocialLook look, QImage& picture);

} // namespace quillmark::SocialComposer
