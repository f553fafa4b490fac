/*
 * Turns transcript segments and action beats into the plain text of the lyrics and timeline
 * downloads, keeping the order they are given in.
 */
#include "app/actions/DownloadDocuments.h"

#include <fmt/format.h>

#include "platform/foundation/RawValues.h"
#include "platform/foundation/Text.h"

namespace quillmark {

std::vector<std::string> transcriptLines(const std::vector<TranscriptSegment>& segments) {
    std::vector<std::string> lines;
    lines.reserve(segments.size());
    for (const TranscriptSegment& segment : segments)
        lines.push_back(segment.text);
    return lines;
}

std::string timelineRow(const ActionBeat& beat) {
    // Five tab-separated columns; an empty transcript shows an em dash so the column is never
    // blank, and the counts are not pluralised, e.g. "1 clips".
    return fmt::format("{}\t{}\t{}\t{} stills\t{} clips", beat.rangeLabel(), rawValue(beat.action),
                       beat.transcript.empty() ? "\u2014" : beat.transcript, beat.linkedFrameIDs.size(),
                       beat.linkedMotionIDs.size());
}

std::string timelineText(const std::vector<ActionBeat>& beats) {
    std::string text;
    for (const ActionBeat& beat : beats)
        text += timelineRow(beat) + "\n";
    return text;
}

std::string downloadLyricLinesText(const std::vector<TranscriptSegment>& segments) {
    // The last line also ends in "\n", matching the rows of timelineText.
    return joined(transcriptLines(segments), "\n") + "\n";
}

} // namespace quillmark
