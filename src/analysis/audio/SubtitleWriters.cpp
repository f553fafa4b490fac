/*
 * Formats transcript segments as SubRip and WebVTT text. Both documents use subtitleTimestamp,
 * which rounds to whole milliseconds; SubRip numbers its cues by position in the list, while
 * WebVTT writes them unnumbered after a header.
 */
#include "analysis/audio/SubtitleWriters.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/foundation/Text.h"

namespace quillmark {

std::string subtitleTimestamp(double seconds, char separator) {
    auto ms = static_cast<std::int64_t>(std::round(seconds * 1000.0));
    // A negative time, or one that rounds to zero milliseconds, is written as zero.
    if (ms < 1)
        ms = 0;
    // Example: 3725.5 s is 3725500 ms, written "01:02:05,500" with a comma separator.
    return fmt::format("{:02d}:{:02d}:{:02d}{}{:03d}", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60,
                       separator, ms % 1000);
}

std::string subRipCue(int index, const TranscriptSegment& segment) {
    return fmt::format("{}\n{} --> {}\n{}", index + 1, subtitleTimestamp(segment.start, ','),
                       subtitleTimestamp(segment.start + segment.duration, ','), segment.text);
}

std::vector<std::string> subRipCues(const std::vector<TranscriptSegment>& segments) {
    std::vector<std::string> cues;
    cues.reserve(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i)
        cues.push_back(subRipCue(static_cast<int>(i), segments[i]));
    return cues;
}

std::string srtDocument(const std::vector<TranscriptSegment>& segments) {
    if (segments.empty())
        return {};
    return joined(subRipCues(segments), "\n\n") + "\n";
}

std::string webVTTDocument(const std::vector<TranscriptSegment>& segments) {
    std::vector<std::string> blocks{"WEBVTT", ""};
    if (segments.empty())
        return joined(blocks, "\n") + "\n";
    for (const auto& segment : segments)
        blocks.push_back(fmt::format("{} --> {}\n{}", subtitleTimestamp(segment.start, '.'),
                                     subtitleTimestamp(segment.start + segment.duration, '.'), segment.text));
    return joined(blocks, "\n\n") + "\n";
}

} // namespace quillmark
