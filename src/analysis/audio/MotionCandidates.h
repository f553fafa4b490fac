#pragma once

// Motion clip candidates around the best-moving stills and around the energy
// peaks and lyric line starts of the song. Pure functions.

#include <vector>

#include "model/AudioEnergySample.h"
#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/Transcript.h"

namespace quillmark {

// The clip length of every candidate of one call: the duration held to
// [clipLength, maxLength].
double motionClipLength(double duration, double clipLength, double maxLength);

// Up to `limit` clips centred on the stills with the best motion key, ordered by start.
std::vector<MotionCandidate> frameMotionCandidates(const std::vector<CandidateFrame>& frames,
                                                   const std::vector<TranscriptSegment>& transcript,
                                                   int limit, double duration, double clipLength,
                                                   double maxLength);

// Up to `limit` clips placed on lyric line starts and energy peaks, ordered by start.
std::vector<MotionCandidate> audioMotionCandidates(const std::vector<AudioEnergySample>& energy,
                                                   const std::vector<TranscriptSegment>& transcript,
                                                   int limit, double duration, double clipLength,
                                                   double maxLength);

} // namespace quillmark
