#pragma once

// Where times sit on a scrub strip of a given width and which part of it a
// pointer grabs. The strip spans the times 0 … duration; the In and Out
// marks are handles within reach of 10 pt, the In handle winning when both
// are in reach.

#include <optional>

namespace quillmark {

enum class MarkHandle { playhead, inbound, outbound };

struct StripRange {
    double in = 0;
    double out = 0;

    bool operator==(const StripRange&) const = default;
};

inline constexpr double handleReach = 10;

// x = w × clamp(t ÷ D, 0, 1) with w = max(width, 1).
double stripX(double seconds, double width, double duration);
// t = D × x ÷ w, held to 0 … D.
double stripTime(double x, double width, double duration);
// Without a range always the playhead.
MarkHandle grabbedHandle(double x, double width, double duration, const std::optional<StripRange>& range);

} // namespace quillmark
