#pragma once

// The cut plan of one vertical: where its cuts fall on the beat and which
// picture each shows. Pure and deterministic: the seed, not chance, makes the
// plans of one batch differ.

#include <cstddef>
#include <vector>

#include "model/AudioEnergySample.h"
#include "model/CandidateFrame.h"
#include "model/social/BeatPacing.h"
#include "model/social/SocialCut.h"

namespace quillmark {

// `time` brought inside a source of `length` seconds: wrapped round and kept
// 0.05 s clear of the end. A length of 0.2 s or less only keeps it from going
// below 0.
double wrapSourceTime(double time, double length);

// Where cuts begin, in time order (a time may repeat), for the range [start, end):
// smart follows the beat markers (the first one dropped for an odd seed) or a
// 1.8 s grid when 3 or fewer fall in the range; steady puts a 1.5 s grid on the
// nearest markers; energy steps 0.7, 1.3 or 2.4 s by the loudness at each step.
std::vector<double> cutBoundaries(const std::vector<double>& markers,
                                  const std::vector<AudioEnergySample>& energy, BeatPacing pacing,
                                  std::size_t seed, double start, double end);

// Source times to show, in the order cuts take them; never empty. The stills,
// best first and rotated by the seed, when there are more than 2; else times
// near the markers; else one time made from the seed.
std::vector<double> sourceStartCandidates(const std::vector<CandidateFrame>& frames,
                                          const std::vector<double>& markers, std::size_t seed, double start,
                                          double masterDuration);

// The cuts of a vertical over [start, end): from timeline 0, each at least
// 0.35 s but the last, together at most max(end − start, 0.5) s. With several
// visual sources the cuts go round them from the seed.
std::vector<SocialCut> planSocialCuts(const std::vector<double>& markers,
                                      const std::vector<CandidateFrame>& frames,
                                      const std::vector<AudioEnergySample>& energy, int clipCount,
                                      std::size_t seed, BeatPacing pacing, double start, double end,
                                      double masterDuration);

// The cuts with each source start moved on by 1.15 s (at most 6 times) while
// it lies within 0.7 s of a time other versions already show.
std::vector<SocialCut> avoidUsedSources(std::vector<SocialCut> cuts, const std::vector<double>& used,
                                        double masterDuration);

} // namespace quillmark
