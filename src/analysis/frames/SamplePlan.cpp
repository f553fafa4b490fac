/*
 * Plans where the still analysis grabs. The requested range is clamped to the master and may
 * resume past its start. Main-pass times come from an even grid of the configured target merged
 * with energy peaks and lyric starts, then filled to the budget. Both the main pass and the top-up
 * keep new times at least heldStillDistance from stills already held or taken.
 */
#include "analysis/frames/SamplePlan.h"

#include <algorithm>
#include <cmath>

#include "analysis/frames/DuplicateGroups.h"
#include "analysis/frames/MomentWindows.h"
#include "social/BeatMarkers.h"

namespace quillmark {

AnalysisRange analysisRange(const std::optional<SongSection::Range>& requested,
                            const std::optional<double>& resumeFrom, double duration) {
    // Without a request the range is 0 long from 0, and clampedRange decides what that yields
    // against the duration.
    const double from = requested ? requested->lower : 0.0;
    const double length = requested ? requested->upper - requested->lower : 0.0;
    const SongSection::Range clamped = SongSection::clampedRange({}, from, length, duration);
    AnalysisRange range{clamped.lower, clamped.upper};
    // Example: range 0...30 resumes at 12 but not at 0.8 or 29.7.
    if (resumeFrom && range.start + 1.0 < *resumeFrom && *resumeFrom < range.end - 0.5)
        range.start = *resumeFrom;
    return range;
}

std::vector<double> plannedSampleTimes(double start, double end, const PackConfig& config, double frameRate,
                                       double phase, const std::vector<AudioEnergySample>& energy,
                                       const std::vector<TranscriptSegment>& transcript,
                                       bool searchesPerson) {
    // Ranges under 0.5 s are planned as 0.5 s long.
    const double span = std::max(end - start, 0.5);
    int target = config.candidateStillTarget(span);
    double gap = 0.22;
    if (searchesPerson) {
        // A person search asks for at least one still per 0.9 s and caps the target at 160, even
        // when the configuration asks for more. A 90 s range thus needs at least 100 stills.
        target = std::min(std::max(target, static_cast<int>(std::floor(span / 0.9))), 160);
        gap = 0.55;
    }
    const std::vector<double> even = evenSampleTimes(target, start, end, phase);

    std::vector<double> moments = energyPeakMarkers(energy, start, end);
    // Only the first 12 peaks, in the order energyPeakMarkers returns them, are kept.
    if (moments.size() > 12)
        moments.resize(12);
    const std::vector<double> lyrics = lyricLineTimes(transcript, 8, start, end);
    moments.insert(moments.end(), lyrics.begin(), lyrics.end());

    // Peaks and lyric starts win over grid times within the gap, and fillSampleTimes then clamps
    // and tops up to the budget.
    return fillSampleTimes(mergeMoments(even, moments, gap), start, end, frameRate);
}

std::vector<double> mainPassTimes(const std::vector<double>& planned, const std::vector<double>& existing) {
    if (existing.empty())
        return planned;
    return timesAwayFrom(planned, existing, heldStillDistance);
}

int topUpBudget(double start, double end, double frameRate) {
    return stillSampleBudget(std::max(end - start, 0.5), frameRate);
}

std::vector<double> topUpTimes(const std::vector<double>& taken, const std::vector<double>& existing,
                               double start, double end, double frameRate) {
    std::vector<double> all = taken;
    all.insert(all.end(), existing.begin(), existing.end());
    // fillSampleTimes returns the given times as well, and the distance filter below removes them,
    // leaving only new grid times.
    std::vector<double> candidates = fillSampleTimes(all, start, end, frameRate);
    // With nothing taken or held, every fill time is a candidate.
    if (!all.empty())
        candidates = timesAwayFrom(candidates, all, heldStillDistance);
    return candidates;
}

} // namespace quillmark
