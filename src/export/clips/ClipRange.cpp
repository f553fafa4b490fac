/*
 * Clamps a clip range; for example, start −1.5 with duration 0.2 gives {0, 0.4}, while start 3
 * with duration 2 is kept.
 */
#include "export/clips/ClipRange.h"

#include <cmath>

namespace quillmark::MediaExporter {

ClipTimeRange clampedClipRange(double start, double duration) {
    constexpr double shortest = 0.4;
    return ClipTimeRange{std::isnan(start) || start < 0 ? 0.0 : start,
                         std::isnan(duration) || duration < shortest ? shortest : duration};
}

} // namespace quillmark::MediaExporter
