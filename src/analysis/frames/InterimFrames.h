#pragma once

// Hand-outs of a running analysis to the main thread: progress and the
// interim list of stills, so the review grid fills while the run goes on.

#include <functional>
#include <stop_token>
#include <vector>

#include "analysis/frames/DuplicateGroups.h"
#include "analysis/frames/MediaAnalysisResult.h"

namespace quillmark {

// Runs `call` on the main thread and waits for it to return; runs it at once
// on the main thread itself or when there is no application object. Throws
// Cancelled when `stop` is requested before the call has returned.
void callOnMainThread(std::stop_token stop, const std::function<void()>& call);

// Runs `call` later on the main thread without waiting (at once when there is
// no application object).
void postToMainThread(std::function<void()> call);

// Without a callback nothing. Otherwise checks for cancellation, then hands
// the callback a copy of the list, duplicates marked, heroes picked, sorted by
// time and annotated with the timeline; waits for the call to return.
void publishInterimFrames(const std::vector<AnalyzedFrame>& frames, const PackConfig& config,
                          const std::vector<TranscriptSegment>& transcript,
                          const std::vector<AudioEnergySample>& energy,
                          const AnalysisFramesCallback& onFrames, std::stop_token stop);

} // namespace quillmark
