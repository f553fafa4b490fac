#pragma once

// The action timeline: each still's visual action, lyric and energy, and the
// master cut into beats of one action each, with filler beats in the gaps.
// Pure functions over the project's records.

#include <vector>

#include "model/ActionBeat.h"
#include "model/AudioEnergySample.h"
#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/Transcript.h"

namespace quillmark {

// The visual action the scores of a still suggest.
VisualAction visualAction(const FrameScores& scores);

// The same stills in the same order with visualAction, lyric and audioEnergy set.
std::vector<CandidateFrame> annotateFrames(const std::vector<CandidateFrame>& frames,
                                           const std::vector<TranscriptSegment>& transcript,
                                           const std::vector<AudioEnergySample>& energy);

// Beats of annotated stills, lyric beats for uncovered lines and filler beats
// for the rest of the master, ordered by start.
std::vector<ActionBeat> buildActionBeats(const std::vector<CandidateFrame>& frames,
                                         const std::vector<MotionCandidate>& motions,
                                         const std::vector<TranscriptSegment>& transcript,
                                         const std::vector<AudioEnergySample>& energy, double duration);

// The energy of the window holding `time`, else of the window starting
// nearest to it; 0 without windows.
double audioEnergy(double time, const std::vector<AudioEnergySample>& energy);

// One beat over [start, end] with its lyric, mean energy and linked items.
ActionBeat makeActionBeat(VisualAction action, const std::vector<CandidateFrame>& frames,
                          const std::vector<MotionCandidate>& motions,
                          const std::vector<TranscriptSegment>& transcript,
                          const std::vector<AudioEnergySample>& energy, double start, double end);

// The beats with filler beats over every uncovered stretch longer than 0.35 s.
std::vector<ActionBeat> fillBeatGaps(const std::vector<ActionBeat>& beats,
                                     const std::vector<CandidateFrame>& frames,
                                     const std::vector<MotionCandidate>& motions,
                                     const std::vector<TranscriptSegment>& transcript,
                                     const std::vector<AudioEnergySample>& energy, double duration);

// The action of the still nearest to `time`; establishing without stills.
VisualAction nearestAction(const std::vector<CandidateFrame>& frames, double time);

// The stills within 0.75 s of [from, to], else the one nearest to `from`.
std::vector<CandidateFrame> framesNear(const std::vector<CandidateFrame>& frames, double from, double to);

} // namespace quillmark
