#pragma once

// Where in a range of the master stills are sampled, and how a time-ordered
// series of stills falls into shots. Pure functions on times in seconds.

#include <cstdint>
#include <vector>

#include "model/StillSampleBudget.h"
#include "model/Transcript.h"

namespace quillmark {

// max(count, 1) times at the same place (`phase` of a slot, held to
// 0.08...0.85) inside equal slots of [from, to], with a small margin at the
// edges of ranges over 2 s. A range under 0.5 s counts as 0.5 s long.
std::vector<double> evenSampleTimes(int count, double from, double to, double phase);

// Start times, ascending, of the lines starting in [from, to) whose text does
// not clean away, each at least 0.8 s after the one before; at most `limit`.
std::vector<double> lyricLineTimes(const std::vector<TranscriptSegment>& transcript, int limit, double from,
                                   double to);

// Both lists merged so that no two kept times lie closer than `minimumGap`;
// the second list wins every conflict. Ascending.
std::vector<double> mergeMoments(const std::vector<double>& first, const std::vector<double>& second,
                                 double minimumGap);

// The times clamped into the range (0.02 s short of its end), times closer
// than 0.04 s merged, and topped up from the range start on a grid of the
// rate until the range's still budget is met. Ascending.
std::vector<double> fillSampleTimes(const std::vector<double>& times, double from, double to,
                                    double perSecond);

// centre − offset, centre and centre + offset, each clamped into the range
// and dropped when within 0.04 s of one already kept; in that order.
std::vector<double> probeTimes(double centre, double from, double to, double offset);

// One shot number per hash: a new shot starts where the cut score reaches
// 0.28 or neighbouring hashes differ in 18 or more bits. Missing cuts are 0.
std::vector<int> shotIDs(const std::vector<std::uint64_t>& hashes, const std::vector<double>& cuts);

} // namespace quillmark
