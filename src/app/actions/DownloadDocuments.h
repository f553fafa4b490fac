#pragma once

// The plain-text documents of a tab download: the lyric lines and the
// tab-separated timeline list.

#include <string>
#include <vector>

#include "model/ActionBeat.h"
#include "model/Transcript.h"

namespace quillmark {

// The segments' texts, in order.
std::vector<std::string> transcriptLines(const std::vector<TranscriptSegment>& segments);

// "00:05.20–00:08.40\tPerformance\t—\t3 stills\t1 clips": range, action,
// transcript (else "—"), linked still and clip counts.
std::string timelineRow(const ActionBeat& beat);

// One row per beat, each ended by "\n"; no header.
std::string timelineText(const std::vector<ActionBeat>& beats);

// lyrics.txt's text: the lines joined by "\n", then "\n".
std::string downloadLyricLinesText(const std::vector<TranscriptSegment>& segments);

} // namespace quillmark
