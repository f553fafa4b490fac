#pragma once

// The lyric a vertical shows: at one moment of its own timeline, and one
// representative line for the whole version.

#include <string>
#include <vector>

#include "model/Transcript.h"
#include "model/social/SocialVersion.h"

namespace quillmark {

// The cleaned caption `time` seconds into the vertical, or the empty string.
// The last segment holding that moment decides alone: it must be confident
// (0.55 or more) and still run for at least 0.12 s. Called for every rendered
// frame, so it cleans at most one line.
std::string captionLine(const SocialVersion& version, const std::vector<TranscriptSegment>& transcript,
                        double time);

// The cleaned line of the most confident segment overlapping the version's
// caption window, preferring lines of confidence 0.45 or more, skipping lines
// that clean to nothing; the empty string when none is left.
std::string headlineCaption(const SocialVersion& version, const std::vector<TranscriptSegment>& transcript);

} // namespace quillmark
