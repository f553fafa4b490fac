#pragma once

// Work across the stills of one analysis run: near-duplicate groups, shot
// numbers, hero marks, and the filters of times near stills already held.

#include <cstdint>
#include <vector>

#include "model/CandidateFrame.h"

namespace quillmark {

// A still of a running analysis with the perceptual hash of its pixel sample
// and its shot number (0 until shots are numbered).
struct AnalyzedFrame {
    CandidateFrame frame;
    std::uint64_t hash = 0;
    int shotID = 0;
    bool operator==(const AnalyzedFrame&) const = default;
};

// Duplicate penalty of a group member that is not the group's best.
inline constexpr double duplicateGroupPenalty = 0.72;

// Stills under 1.25 s apart whose hashes differ in few bits (24 under 0.08 s,
// 16 under 0.45 s, 10 otherwise) share a duplicate group, in the order the
// run took them; every member but the best overall score gets the penalty.
void markDuplicates(std::vector<AnalyzedFrame>& frames);

// Shot numbers in time order: a new shot where neighbours' hashes differ in
// 18 or more bits.
void assignShotIDs(std::vector<AnalyzedFrame>& frames);

// The hero selection of the list's frames written back by frame id.
void applyHeroPicks(std::vector<AnalyzedFrame>& frames, int count);

// The frames marked as heroes, in list order.
std::vector<CandidateFrame> heroFrames(const std::vector<CandidateFrame>& frames);

// The candidates, in order, that lie at least `distance` from every existing time.
std::vector<double> timesAwayFrom(const std::vector<double>& candidates, const std::vector<double>& existing,
                                  double distance);

} // namespace quillmark
