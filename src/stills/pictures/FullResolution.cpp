/*
 * Decides whether a picture is near enough its master's size; for a 1920 × 1080 master the
 * threshold is 1632, so a longer side of 1624 or more passes.
 */
#include "stills/pictures/FullResolution.h"

#include <algorithm>
#include <cmath>

namespace quillmark::StillPixels {

bool isFullResolution(int width, int height, int masterWidth, int masterHeight) {
    const long longer = std::max(width, height);
    if (longer < 2)
        return false;
    if (masterWidth < 2 || masterHeight < 2)
        return longer > 520;
    const long threshold = std::lround(0.85 * std::max(masterWidth, masterHeight));
    return longer + 8 >= threshold;
}

} // namespace quillmark::StillPixels
