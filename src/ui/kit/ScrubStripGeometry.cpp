/*
 * Maps times to x positions and back on a strip of a given width, and picks the handle a press
 * grabs. A non-finite time or x, or a duration that is not above zero, maps to 0.
 */
#include "ui/kit/ScrubStripGeometry.h"

#include <algorithm>
#include <cmath>

namespace quillmark {
namespace {

double usableWidth(double width) {
    // Widths below 1, or not finite, count as 1, so stripTime never divides by zero.
    return std::isfinite(width) ? std::max(width, 1.0) : 1.0;
}

} // namespace

double stripX(double seconds, double width, double duration) {
    if (!std::isfinite(seconds) || !(duration > 0))
        return 0;
    // With a width of 200 and a duration of 10, 2.5 s maps to 50 and 12 s is clamped to 200.
    return usableWidth(width) * std::clamp(seconds / duration, 0.0, 1.0);
}

double stripTime(double x, double width, double duration) {
    if (!std::isfinite(x) || !(duration > 0))
        return 0;
    return std::clamp(duration * x / usableWidth(width), 0.0, duration);
}

MarkHandle grabbedHandle(double x, double width, double duration, const std::optional<StripRange>& range) {
    if (!range)
        return MarkHandle::playhead;
    if (std::abs(x - stripX(range->in, width, duration)) < handleReach)
        return MarkHandle::inbound;
    if (std::abs(x - stripX(range->out, width, duration)) < handleReach)
        return MarkHandle::outbound;
    return MarkHandle::playhead;
}

} // namespace quillmark
