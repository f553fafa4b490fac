#pragma once

// The content-pack export's motion clips: each exported motion's MP4, GIF
// loop and lyric versions, clamped to the master, recorded and reported file
// by file, followed by that motion's clip social sizes.

#include <cstddef>
#include <string>

#include "export/pack/PackExportRun.h"

namespace quillmark::MediaExporter {

// A motion's range inside the master: the start moved into 0…duration, the
// length cut at the master's end (never negative).
struct MotionClipRange {
    double start = 0;
    double length = 0;
    bool operator==(const MotionClipRange&) const = default;
};
MotionClipRange motionClipRange(double start, double duration, double masterDuration);

// A clip no longer than this is passed over without a trace.
inline constexpr double kShortestPackClipSeconds = 0.05;

// "<prefix>-motion-<position + 1, three digits>-<time label of the start>".
std::string motionBaseName(const std::string& prefix, std::size_t position, double start);

// Every motion of the run, written `run.clipWorkers` at a time and kept
// (files, records, reports) on the calling thread in the motions' order. A
// motion whose writer fails is reported as skipped and leaves none of its
// files behind; a stop reaches every writer running and ends the pass with
// Cancelled, also after the last motion.
void writeMotionClips(PackExportRun& run);

} // namespace quillmark::MediaExporter
