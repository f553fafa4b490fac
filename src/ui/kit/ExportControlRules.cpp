/*
 * Turns control values into whole-percent readouts. An opacity below the range, for example 0.05,
 * clamps to 0.08 and reads 8.
 */
#include "ui/kit/ExportControlRules.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

int watermarkPercent(double opacity) {
    return static_cast<int>(
        std::lround(std::clamp(opacity, watermarkOpacityMinimum, watermarkOpacityMaximum) * 100));
}

int upscalePercent(double intensity) {
    return static_cast<int>(std::lround(std::clamp(intensity, 0.0, 1.0) * 100));
}

} // namespace quillmark
