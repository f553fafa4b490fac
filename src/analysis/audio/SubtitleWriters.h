#pragma once

// A transcript as SubRip and WebVTT text. The segments are written in the
// order given, their texts unchanged.

#include <string>
#include <vector>

#include "model/Transcript.h"

namespace quillmark {

// "HH:MM:SS" + separator + "mmm", hours not limited to two digits; a time
// below one millisecond reads as zero.
std::string subtitleTimestamp(double seconds, char separator);

// Number (index + 1), times with ",", then the text; no line break after it.
std::string subRipCue(int index, const TranscriptSegment& segment);

// One cue per segment, numbered from 1.
std::vector<std::string> subRipCues(const std::vector<TranscriptSegment>& segments);

// Cues separated by an empty line and ended by one line feed; empty without cues.
std::string srtDocument(const std::vector<TranscriptSegment>& segments);

// "WEBVTT", then the unnumbered cues, each after an empty line.
std::string webVTTDocument(const std::vector<TranscriptSegment>& segments);

} // namespace quillmark
