/*
 * Plans the cuts of one vertical over a song range. cutBoundaries picks where cuts begin by the
 * pacing, sourceStartCandidates lists the source times to show, and planSocialCuts pairs the two
 * into cuts laid end to end from timeline 0. avoidUsedSources then nudges source starts off times
 * other versions show, wrapping round the master with wrapSourceTime. The seed, not chance, makes
 * calls on the same data differ.
 */
#include "social/SocialCuts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "social/BeatMarkers.h"

namespace quillmark {

namespace {

std::vector<double> markersInRange(const std::vector<double>& markers, double start, double end) {
    std::vector<double> inRange;
    for (double marker : markers)
        if (start <= marker && marker < end)
            inRange.push_back(marker);
    return inRange;
}

std::vector<double> smartBoundaries(const std::vector<double>& markers, std::size_t seed, double start,
                                    double end) {
    std::vector<double> inRange = markersInRange(markers, start, end);
    // Three or fewer markers fall back to timeGrid with a 1.8 s step, where the seed has no
    // effect.
    if (inRange.size() <= 3)
        return timeGrid(start, end, 1.8);
    // Dropping the first of more than three markers still leaves at least three.
    if (seed % 2 == 1)
        inRange.erase(inRange.begin());
    return inRange;
}

std::vector<double> steadyBoundaries(const std::vector<double>& markers, double start, double end) {
    const std::vector<double> inRange = markersInRange(markers, start, end);
    std::vector<double> times = timeGrid(start, end, 1.5);
    if (inRange.empty())
        return times;
    // Each grid time snaps to the nearest marker, and a tie keeps the earlier one. Several times
    // may snap to one marker, so boundaries can repeat: grid 0, 1.5, 3.0 and markers 0.2, 2.9 give
    // 0.2, 0.2, 2.9.
    for (double& time : times) {
        double nearest = inRange.front();
        for (double marker : inRange)
            if (std::fabs(marker - time) < std::fabs(nearest - time))
                nearest = marker;
        time = nearest;
    }
    return times;
}

// The step after `time`: short where the song is loud. The whole energy map
// is searched, so a range that starts between samples takes the one before.
double energyStep(const std::vector<AudioEnergySample>& energy, double time) {
    const AudioEnergySample* current = nullptr;
    for (const auto& sample : energy)
        if (sample.start <= time)
            current = &sample;
    // With no sample at or before `time`, the middle step is used.
    if (current == nullptr)
        return 1.3;
    if (current->energy > 0.62)
        return 0.7;
    if (current->energy > 0.38)
        return 1.3;
    return 2.4;
}

std::vector<double> energyBoundaries(const std::vector<AudioEnergySample>& energy, double start, double end) {
    // Always begins with `start`, and the last step is clamped to `end`. Example: [0, 2] with
    // energy above 0.62 gives 0, 0.7, 1.4, 2.0; a range of 0.35 s or less gives `start` alone.
    std::vector<double> times{start};
    for (double t = start; t < end - 0.35;) {
        t += energyStep(energy, t);
        times.push_back(std::min(t, end));
    }
    return times;
}

} // namespace

double wrapSourceTime(double time, double length) {
    // Also catches a length that is not a number.
    if (!(length > 0.2))
        return std::max(time, 0.0);
    double r = std::fmod(time, length);
    // fmod keeps the sign of `time`. Example, length 5: 12.3 → 2.3, −1 → 4, 9.98 → 4.98, which is
    // clamped to 4.95.
    if (r < 0)
        r += length;
    return std::clamp(r, 0.0, std::max(length - 0.05, 0.0));
}

std::vector<double> cutBoundaries(const std::vector<double>& markers,
                                  const std::vector<AudioEnergySample>& energy, BeatPacing pacing,
                                  std::size_t seed, double start, double end) {
    switch (pacing) {
    case BeatPacing::smart:
        return smartBoundaries(markers, seed, start, end);
    case BeatPacing::steady:
        return steadyBoundaries(markers, start, end);
    case BeatPacing::energy:
        return energyBoundaries(energy, start, end);
    }
    return {};
}

std::vector<double> sourceStartCandidates(const std::vector<CandidateFrame>& frames,
                                          const std::vector<double>& markers, std::size_t seed, double start,
                                          double masterDuration) {
    if (frames.size() > 2) {
        std::vector<std::pair<double, double>> ranked; // (overall score, timestamp)
        ranked.reserve(frames.size());
        for (const auto& frame : frames)
            ranked.emplace_back(frame.scores.overall(), frame.timestamp);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const std::size_t n = ranked.size();
        std::vector<double> candidates;
        candidates.reserve(n);
        // The stable sort keeps equal scores in frame order, and the ranking is read round from
        // seed % n: 4 frames and seed 5 give ranks 1, 2, 3, 0.
        for (std::size_t j = 0; j < n; ++j)
            candidates.push_back(ranked[(seed % n + j) % n].second);
        return candidates;
    }
    if (!markers.empty()) {
        std::vector<double> candidates;
        candidates.reserve(markers.size());
        for (std::size_t j = 0; j < markers.size(); ++j) {
            // Offsets of 0 to 3.2 s in 0.8 s steps, cycling with seed + j.
            const double offset = static_cast<double>((seed + j) % 5) * 0.8;
            candidates.push_back(wrapSourceTime(markers[j] + offset, masterDuration));
        }
        return candidates;
    }
    // This last case keeps the result non-empty, which the i % candidates.size() in planSocialCuts
    // needs.
    return {wrapSourceTime(static_cast<double>(seed) * 1.1 + start, masterDuration)};
}

std::vector<SocialCut> planSocialCuts(const std::vector<double>& markers,
                                      const std::vector<CandidateFrame>& frames,
                                      const std::vector<AudioEnergySample>& energy, int clipCount,
                                      std::size_t seed, BeatPacing pacing, double start, double end,
                                      double masterDuration) {
    const std::vector<double> boundaries = cutBoundaries(markers, energy, pacing, seed, start, end);
    const std::vector<double> candidates =
        sourceStartCandidates(frames, markers, seed, start, masterDuration);
    const double total = std::max(end - start, 0.5);

    if (boundaries.empty()) {
        SocialCut cut;
        cut.timelineStart = 0;
        cut.duration = total;
        cut.sourceStart = start;
        cut.sourceIndex = 0;
        return {cut};
    }

    std::vector<SocialCut> cuts;
    double elapsed = 0;
    // Durations come from the gaps between boundaries, so the first cut sits at timeline 0
    // whatever the first boundary's time.
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        const bool last = i + 1 == boundaries.size();
        const double next = last ? end : boundaries[i + 1];
        SocialCut cut;
        cut.timelineStart = elapsed;
        // Gaps under 0.35 s, repeats included, are stretched to 0.35 s, and no cut runs past
        // `total`. Example: boundaries 0, 1, 2.5 over [0, 3] give cuts of 1, 1.5 and 0.5 s.
        cut.duration = std::min(std::max(next - boundaries[i], 0.35), total - elapsed);
        cut.sourceStart = candidates[i % candidates.size()];
        // With 3 sources and seed 4, the cuts show sources 1, 2, 0, 1 and so on.
        cut.sourceIndex =
            clipCount >= 2 ? static_cast<int>((seed + i) % static_cast<std::size_t>(clipCount)) : 0;
        cuts.push_back(cut);
        if (last)
            break;
        elapsed += cut.duration;
        // Stop once no more than 0.12 s would remain for another cut.
        if (!(elapsed < total - 0.12))
            break;
    }
    return cuts;
}

std::vector<SocialCut> avoidUsedSources(std::vector<SocialCut> cuts, const std::vector<double>& used,
                                        double masterDuration) {
    const auto nearUsed = [&used](double time) {
        return std::any_of(used.begin(), used.end(), [time](double u) { return std::fabs(u - time) < 0.7; });
    };
    for (auto& cut : cuts) {
        double time = cut.sourceStart;
        // `used` is not extended here, so cuts moved in this call may land on one time. Example:
        // with used 3.0, a start of 3.2 in a long master moves once, to 4.35.
        for (int moves = 0; moves < 6 && nearUsed(time); ++moves)
            time = wrapSourceTime(time + 1.15, masterDuration);
        cut.sourceStart = time;
    }
    return cuts;
}

} // namespace quillmark
