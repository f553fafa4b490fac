#pragma once

// A time range of a master in seconds, as the clip writers cut it.

namespace quillmark::MediaExporter {

struct ClipTimeRange {
    double start = 0;    // seconds in the master
    double duration = 0; // seconds
    bool operator==(const ClipTimeRange&) const = default;
};

// The range of a clip export: a negative (or not-a-number) start becomes 0,
// a duration under 0.4 s (or not a number) becomes 0.4 s.
ClipTimeRange clampedClipRange(double start, double duration);

} // namespace quillmark::MediaExporter
