/*
 * Finds lyric text for a vertical from transcript segments, moving the version's own times into
 * transcript time by adding rangeStart and captionOffset. captionLine looks at one moment per
 * frame. headlineCaption ranks the overlapping segments by confidence and cleans each candidate
 * through cleanCaptionLine only when it is reached, and at most once.
 */
#include "social/VersionCaptions.h"

#include <algorithm>
#include <optional>

#include "social/CaptionLine.h"

namespace quillmark {

std::string captionLine(const SocialVersion& version, const std::vector<TranscriptSegment>& transcript,
                        double time) {
    // For example, rangeStart 40, time 1.5 and captionOffset −0.2 give the moment 41.3.
    const double moment = version.rangeStart + time + version.captionOffset;
    for (auto segment = transcript.rbegin(); segment != transcript.rend(); ++segment) {
        const double end = segment->start + segment->duration;
        // A segment covers [start, end), so one ending exactly at the moment is skipped.
        if (segment->start > moment || end <= moment)
            continue;
        // For example, a segment from 41.0 to 41.4 has 0.1 s left at moment 41.3, below 0.12, so
        // no caption is shown even at high confidence.
        if (segment->confidence >= 0.55 && end - moment >= 0.12)
            return cleanCaptionLine(segment->text);
        return {};
    }
    return {};
}

std::string headlineCaption(const SocialVersion& version, const std::vector<TranscriptSegment>& transcript) {
    const double windowStart = version.rangeStart + version.captionOffset;
    const double windowEnd = version.rangeStart + version.rangeDuration + version.captionOffset;

    struct Candidate {
        const TranscriptSegment* segment;
        std::optional<std::string> cleaned; // cleaned once, when first asked
    };
    std::vector<Candidate> candidates;
    for (const auto& segment : transcript)
        if (segment.start + segment.duration > windowStart && segment.start < windowEnd)
            candidates.push_back({&segment, std::nullopt});
    // A stable sort keeps transcript order among segments of equal confidence.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.segment->confidence > b.segment->confidence;
    });
    const auto cleaned = [](Candidate& candidate) -> const std::string& {
        if (!candidate.cleaned)
            candidate.cleaned = cleanCaptionLine(candidate.segment->text);
        return *candidate.cleaned;
    };

    for (auto& candidate : candidates)
        if (candidate.segment->confidence >= 0.45 && !cleaned(candidate).empty())
            return *candidate.cleaned;
    // The second pass also takes lines below 0.45, in the same confidence order.
    for (auto& candidate : candidates)
        if (!cleaned(candidate).empty())
            return *candidate.cleaned;
    return {};
}

} // namespace quillmark
