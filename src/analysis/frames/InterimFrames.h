#pragma once

// Hand-outs of a running analysis: the interim list of stills, so the review
// grid fills while the run goes on. Callbacks run on the analysis thread; the
// caller hops to its own thread where it needs to.

#include <functional>
#include <stop_token>
#include <vector>

#include "analysis/frames/DuplicateGroups.h"
#include "analysis/frames/MediaAnalysisResult.h"

namespace quillmark {

// Without a callback nothing. Otherwise checks for cancellation, then hands
// the callback a copy of the list, duplicates marked, heroes picked, sorted by
// time and annotated with the timeline.
void publishInterimFrames(const std::vector<AnalyzedFrame>& frames, const PackConfig& config,
                          const std::vector<TranscriptSegment>& transcript,
                          const std::vector<AudioEnergySample>& energy,
                          const AnalysisFramesCallback& onFrames, std::stop_token stop);

} // namespace quillmark
