#pragma once

// Beat markers of a stretch of the song, found in its energy map.

#include <vector>

#include "model/AudioEnergySample.h"

namespace quillmark {

// Ascending marker times in [from, to): the starts of the local energy peaks
// (at or above the two-thirds energy of the range and 0.28, at least 0.28 s
// apart). A range with 4 or fewer samples gives a 2.0 s grid from `from`; one
// where that finds 2 peaks or fewer gives a 1.6 s grid.
std::vector<double> energyPeakMarkers(const std::vector<AudioEnergySample>& energy, double from, double to);

// from + k × step for k = 0, 1, … while below `to`; empty when from ≥ to. Each
// time is computed from k rather than summed, so long grids do not drift.
std::vector<double> timeGrid(double from, double to, double step);

} // namespace quillmark
