/*
 * Cuts one axis into spans for tiled doubling: a single unpadded span when the even length fits
 * one tile, else touching cores whose context stops at the edges.
 */
#include "stills/upscale/SpatialTilePlan.h"

#include <algorithm>

namespace quillmark::SpatialTilePlan {

namespace {

int even(int value) {
    return value - value % 2;
}

} // namespace

std::vector<Span> spans(int length) {
    const int total = even(length);
    if (total <= 1)
        return {};
    if (total <= maximumTile)
        return {Span{0, total, 0, 0}};
    std::vector<Span> result;
    // Example: 4001 pixels give 4000, then (0, 1920, 0, 64), (1920, 1920, 64, 64) and (3840, 160,
    // 64, 0).
    for (int origin = 0; origin < total;) {
        Span span;
        span.origin = origin;
        span.length = even(std::min(total - origin, maximumCore));
        span.padBefore = even(std::min(origin, maximumPad));
        const int end = origin + span.length;
        span.padAfter = end >= total ? 0 : even(std::min(total - end, maximumPad));
        result.push_back(span);
        origin = end;
    }
    return result;
}

} // namespace quillmark::SpatialTilePlan
