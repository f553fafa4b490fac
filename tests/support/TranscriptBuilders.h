/*
 * Builds one TranscriptSegment from a start, a duration and text for hand-written test
 * transcripts, with other fields left at their defaults.
 */
#pragma once

#include <string>
#include <utility>

#include "model/Transcript.h"

namespace quillmark::test {

// One timed transcript line.
inline TranscriptSegment line(double start, double duration, std::string text) {
    TranscriptSegment segment;
    segment.start = start;
    segment.duration = duration;
    segment.text = std::move(text);
    return segment;
}

} // namespace quillmark::test
