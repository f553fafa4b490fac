#pragma once

// The still analysis's decisions before and between its grabs: the part of
// the master it analyses, the times its main pass grabs, and the times its
// top-up pass may add when the main pass took too few stills.

#include <optional>
#include <vector>

#include "model/AudioEnergySample.h"
#include "model/PackConfig.h"
#include "model/SongSection.h"
#include "model/Transcript.h"

namespace quillmark {

// Distance below which a planned or top-up time counts as already held.
inline constexpr double heldStillDistance = 0.45;

struct AnalysisRange {
    double start = 0;
    double end = 0;
    bool operator==(const AnalysisRange&) const = default;
};

// The requested range held to the master (the default 0...15 s of a new
// project counts as none), its start moved to `resumeFrom` when that lies
// more than 1 s after the start and less than 0.5 s before the end.
AnalysisRange analysisRange(const std::optional<SongSection::Range>& requested,
                            const std::optional<double>& resumeFrom, double duration);

// The even grid of the still target (denser and capped at 160 when a person
// is searched for) merged with up to 12 energy peaks and 8 lyric line starts,
// filled to the range's still budget. Ascending.
std::vector<double> plannedSampleTimes(double start, double end, const PackConfig& config, double frameRate,
                                       double phase, const std::vector<AudioEnergySample>& energy,
                                       const std::vector<TranscriptSegment>& transcript, bool searchesPerson);

// The planned times that lie at least 0.45 s from every existing still.
std::vector<double> mainPassTimes(const std::vector<double>& planned, const std::vector<double>& existing);

// How many stills the range should hold (1...20).
int topUpBudget(double start, double end, double frameRate);

// Candidate times of the top-up pass: the range's fill around the stills
// taken and held, without times within 0.45 s of any of them. Ascending.
std::vector<double> topUpTimes(const std::vector<double>& taken, const std::vector<double>& existing,
                               double start, double end, double frameRate);

} // namespace quillmark
