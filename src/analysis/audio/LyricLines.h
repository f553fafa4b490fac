#pragma once

// Reading the lyric back out of a transcript, cleaned for captions.

#include <string>
#include <vector>

#include "model/Transcript.h"

namespace quillmark {

// The cleaned text of the first segment holding `time`, else of the nearest
// segment when it lies within `tolerance` seconds; empty otherwise.
std::string lyricText(double time, const std::vector<TranscriptSegment>& transcript, double tolerance);

// The cleaned lines of the segments overlapping [from − tolerance, to +
// tolerance], in time order, a line that repeats the one just before dropped.
std::vector<std::string> lyricLines(const std::vector<TranscriptSegment>& transcript, double from, double to,
                                    double tolerance);

} // namespace quillmark
