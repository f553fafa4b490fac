/*
 * Chooses sample times inside a time range and groups stills into shots, as pure functions on
 * seconds. Candidate lists such as an even grid or lyric line starts are merged with a minimum
 * gap, where the second list wins. They are then clamped, deduplicated within 0.04 s and topped up
 * on a rate grid to the range's still budget. Separately, shot numbers rise where a cut score or a
 * perceptual-hash difference is large enough.
 */
#include "analysis/frames/MomentWindows.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "social/CaptionLine.h"

namespace quillmark {

namespace {

// Linear scan, so building a list of n times costs O(n²). The test is strict: a time exactly
// `distance` away still counts as apart.
bool hasTimeNear(const std::vector<double>& kept, double time, double distance) {
    return std::any_of(kept.begin(), kept.end(), [&](double k) { return std::abs(k - time) < distance; });
}

std::vector<double> sortedCopy(std::vector<double> times) {
    std::stable_sort(times.begin(), times.end());
    return times;
}

} // namespace

// Example: count 4 over 10...20 with phase 0.5 gives a margin of 0.1 and a usable span of 9.8, so
// the times are 11.325, 13.775, 16.225 and 18.675.
std::vector<double> evenSampleTimes(int count, double from, double to, double phase) {
    double span = to - from;
    double margin = 0.0;
    // Ranges of 0.5 to 2 s get no margin. Longer ones get 1 % of the span, at most 0.15 s, at each
    // edge.
    if (span < 0.5)
        span = 0.5;
    else if (span > 2.0)
        margin = std::min(0.01 * span, 0.15);
    const double usable = std::max(span - 2.0 * margin, 0.25);
    // A phase below 0.08, including a negative or NaN phase, becomes 0.08.
    const double place = phase >= 0.08 ? std::min(phase, 0.85) : 0.08;
    const int n = std::max(count, 1);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        times.push_back(from + margin + usable * (place + j) / n);
    return times;
}

std::vector<double> lyricLineTimes(const std::vector<TranscriptSegment>& transcript, int limit, double from,
                                   double to) {
    std::vector<const TranscriptSegment*> ordered;
    ordered.reserve(transcript.size());
    for (const auto& segment : transcript)
        ordered.push_back(&segment);
    // The stable sort keeps transcript order among equal starts, so the first of them is the one
    // considered first.
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const TranscriptSegment* a, const TranscriptSegment* b) { return a->start < b->start; });

    std::vector<double> kept;
    if (limit < 1)
        return kept;
    for (const TranscriptSegment* segment : ordered) {
        // The range is half-open: a line starting exactly at `to` is left out.
        if (!(from <= segment->start && segment->start < to))
            continue;
        if (cleanCaptionLine(segment->text).empty())
            continue;
        // The gap is measured to the last kept start, not the last line seen. Lines at 0, 0.5, 1.0
        // and 1.5 s therefore keep 0 and 1.0.
        if (!kept.empty() && segment->start - kept.back() < 0.8)
            continue;
        kept.push_back(segment->start);
        if (static_cast<int>(kept.size()) >= limit)
            break;
    }
    return kept;
}

std::vector<double> mergeMoments(const std::vector<double>& first, const std::vector<double>& second,
                                 double minimumGap) {
    std::vector<double> kept;
    // The second list is placed first, so any time of `first` within minimumGap of a second-list
    // time is dropped. Within one list the earlier time wins. For example, first {1.0, 2.0} and
    // second {1.1} with gap 0.22 give {1.1, 2.0}.
    for (const auto& list : {second, first})
        for (double time : sortedCopy(list))
            if (!hasTimeNear(kept, time, minimumGap))
                kept.push_back(time);
    std::stable_sort(kept.begin(), kept.end());
    return kept;
}

std::vector<double> fillSampleTimes(const std::vector<double>& times, double from, double to,
                                    double perSecond) {
    // The budget only limits the top-up. Given times are all kept even when they outnumber it.
    const auto budget = static_cast<std::size_t>(stillSampleBudget(to - from, perSecond));
    // The clamp stays 0.02 s short of the end, but never below `from` in ranges shorter than that.
    const double upper = std::max(to - 0.02, from);
    std::vector<double> kept;
    for (double time : sortedCopy(times)) {
        const double clamped = std::min(upper, std::max(from, time));
        if (!hasTimeNear(kept, clamped, 0.04))
            kept.push_back(clamped);
    }
    if (kept.size() < budget) {
        // The step is 1 s for rates up to 1 per second, otherwise 1/rate with the rate capped at
        // 12. A rate of 4 gives 0.25 s.
        const double step = perSecond <= 1.0 ? 1.0 : 1.0 / std::min(perSecond, 12.0);
        // Counted in whole steps so that the grid does not drift with rounding.
        for (long long k = 0;; ++k) {
            const double t = from + static_cast<double>(k) * step;
            // The grid stops 0.01 s before the end, so a short range can run out of grid points
            // before the budget is met.
            if (!(t < to - 0.01))
                break;
            if (!hasTimeNear(kept, t, 0.04))
                kept.push_back(t);
            if (kept.size() >= budget)
                break;
        }
    }
    std::stable_sort(kept.begin(), kept.end());
    return kept;
}

std::vector<double> probeTimes(double centre, double from, double to, double offset) {
    // Example: centre 4.92 with offset 0.3 in 4.9...10 gives 4.9 (clamped from 4.62) and 5.22. The
    // centre itself lies within 0.04 s of 4.9 and is dropped.
    const double upper = std::max(to - 0.02, from);
    std::vector<double> kept;
    for (double value : {centre - offset, centre, centre + offset}) {
        const double clamped = std::min(upper, std::max(from, value));
        if (!hasTimeNear(kept, clamped, 0.04))
            kept.push_back(clamped);
    }
    return kept;
}

std::vector<int> shotIDs(const std::vector<std::uint64_t>& hashes, const std::vector<double>& cuts) {
    std::vector<int> shots;
    shots.reserve(hashes.size());
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (i == 0) {
            shots.push_back(0);
            continue;
        }
        // Cut score i belongs to the step from still i−1 to still i. A missing score counts as 0,
        // so only the hash can start a shot there.
        const double cut = i < cuts.size() ? cuts[i] : 0.0;
        // The number of differing bits between two 64-bit hashes.
        const int differing = std::popcount(hashes[i - 1] ^ hashes[i]);
        // Shot numbers never decrease and rise by at most 1 per still.
        shots.push_back(shots.back() + ((cut >= 0.28 || differing >= 18) ? 1 : 0));
    }
    return shots;
}

} // namespace quillmark
