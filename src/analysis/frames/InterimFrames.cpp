/*
 * Builds the interim still list for a running analysis. A copy of the analysed frames gets
 * duplicate marks and hero picks, is reduced to its candidate frames, sorted by time and annotated
 * with the transcript and energy timeline before the callback sees it.
 */
#include "analysis/frames/InterimFrames.h"

#include <algorithm>

#include "analysis/audio/ActionTimeline.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

void publishInterimFrames(const std::vector<AnalyzedFrame>& frames, const PackConfig& config,
                          const std::vector<TranscriptSegment>& transcript,
                          const std::vector<AudioEnergySample>& energy,
                          const AnalysisFramesCallback& onFrames, std::stop_token stop) {
    if (!onFrames)
        return;
    if (stop.stop_requested())
        throw Cancelled();

    std::vector<AnalyzedFrame> copy = frames;
    markDuplicates(copy);
    applyHeroPicks(copy, config.heroCount);
    std::vector<CandidateFrame> list;
    list.reserve(copy.size());
    for (auto& entry : copy)
        list.push_back(std::move(entry.frame));
    // The sort is stable, so stills with equal timestamps keep their order from the list.
    std::stable_sort(list.begin(), list.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
        return a.timestamp < b.timestamp;
    });
    const std::vector<CandidateFrame> annotated = annotateFrames(list, transcript, energy);
    onFrames(annotated);
}

} // namespace quillmark
