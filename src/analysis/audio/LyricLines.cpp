/*
 * Reads lyric text back out of transcript segments, always through cleanCaptionLine: one line for
 * a moment, or every line for a time range.
 */
#include "analysis/audio/LyricLines.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"
#include "social/CaptionLine.h"

namespace quillmark {

std::string lyricText(double time, const std::vector<TranscriptSegment>& transcript, double tolerance) {
    if (transcript.empty())
        return {};
    // Checks segments in vector order, with both ends included, and returns the first match.
    for (const auto& segment : transcript)
        if (segment.start <= time && time <= segment.start + segment.duration)
            return cleanCaptionLine(segment.text);
    const TranscriptSegment* nearest = nullptr;
    double best = 0;
    for (const auto& segment : transcript) {
        // The distance to whichever edge is nearer; for example, a segment from 2.0 to 3.0 s is
        // 0.2 s from 3.2 s.
        const double distance =
            std::min(std::abs(segment.start - time), std::abs(segment.start + segment.duration - time));
        // The strict comparison keeps the earlier segment when distances tie.
        if (nearest == nullptr || distance < best) {
            nearest = &segment;
            best = distance;
        }
    }
    return best <= tolerance ? cleanCaptionLine(nearest->text) : std::string{};
}

std::vector<std::string> lyricLines(const std::vector<TranscriptSegment>& transcript, double from, double to,
                                    double tolerance) {
    auto sorted = transcript;
    // The stable sort keeps segments with equal starts in their input order.
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const TranscriptSegment& a, const TranscriptSegment& b) { return a.start < b.start; });
    std::vector<std::string> lines;
    for (const auto& segment : sorted) {
        // Overlap is strict, so a segment that ends exactly at from − tolerance is left out.
        if (!(std::max(from - tolerance, segment.start) <
              std::min(to + tolerance, segment.start + segment.duration)))
            continue;
        auto line = cleanCaptionLine(segment.text);
        if (line.empty())
            continue;
        // Compares case-insensitively, and only with the last line kept, so a repeat that comes
        // back later stays.
        if (!lines.empty() && lowercased(lines.back()) == lowercased(line))
            continue;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace quillmark
