/*
 * Chooses beat times for a stretch of the song. energyPeakMarkers keeps the samples that start
 * inside the range and marks local energy peaks above a threshold, spaced apart. When the range
 * has too few samples or too few peaks, it falls back to an even grid from timeGrid.
 */
#include "social/BeatMarkers.h"

#include <algorithm>

namespace quillmark {

std::vector<double> timeGrid(double from, double to, double step) {
    std::vector<double> times;
    for (long long k = 0;; ++k) {
        const double t = from + static_cast<double>(k) * step;
        // Written as !(t < to) so that a NaN time also ends the loop.
        if (!(t < to))
            break;
        times.push_back(t);
    }
    return times;
}

std::vector<double> energyPeakMarkers(const std::vector<AudioEnergySample>& energy, double from, double to) {
    std::vector<AudioEnergySample> inRange;
    for (const auto& sample : energy)
        if (from <= sample.start && sample.start < to)
            inRange.push_back(sample);
    if (inRange.size() <= 4)
        return timeGrid(from, to, 2.0);

    std::vector<double> sorted;
    sorted.reserve(inRange.size());
    for (const auto& sample : inRange)
        sorted.push_back(sample.energy);
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    // The threshold is the sorted energy at index 2n/3, capped at the last index, and never below
    // 0.28: with n = 9 it is sorted[6].
    const double threshold = std::max(sorted[std::min(2 * n / 3, n - 1)], 0.28);

    std::vector<double> markers;
    // The first and last samples are never peaks, since each needs a neighbour on both sides;
    // neighbours are taken in the order the samples appear in the energy map.
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double e = inRange[k].energy;
        // On a plateau the last sample of the plateau is the peak.
        const bool peak = e >= threshold && e >= inRange[k - 1].energy && e > inRange[k + 1].energy;
        // A peak closer than 0.28 s to the previous marker is skipped: peaks at 1.00 and 1.20 give
        // only 1.00.
        if (peak && (markers.empty() || inRange[k].start - markers.back() >= 0.28))
            markers.push_back(inRange[k].start);
    }
    // Three or more peaks are needed; two or fewer are not trusted as a beat.
    if (markers.size() > 2)
        return markers;
    return timeGrid(from, to, 1.6);
}

} // namespace quillmark
