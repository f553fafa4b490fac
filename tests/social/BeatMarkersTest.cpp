#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "social/BeatMarkers.h"

namespace quillmark {
namespace {

using ::testing::ElementsAre;

std::vector<AudioEnergySample> map(const std::vector<double>& energies, double window = 0.25,
                                   double from = 0) {
    std::vector<AudioEnergySample> samples;
    for (std::size_t i = 0; i < energies.size(); ++i)
        samples.push_back({from + static_cast<double>(i) * window, window, energies[i]});
    return samples;
}

TEST(EnergyPeakMarkers, GridsForSparseOrFlatMaps) {
    EXPECT_THAT(energyPeakMarkers(map({1, 0, 1, 0}), 0, 7), ElementsAre(0, 2, 4, 6));
    EXPECT_THAT(energyPeakMarkers(map({0.5, 0.5, 0.5, 0.5, 0.5}), 0, 4), ElementsAre(0, 1.6, 3.2));
    // Every energy below 0.28, or only two peaks: the 1.6 s grid.
    EXPECT_THAT(energyPeakMarkers(map({0.1, 0.2, 0.1, 0.2, 0.1, 0.2, 0.1}), 0, 4), ElementsAre(0, 1.6, 3.2));
    EXPECT_THAT(energyPeakMarkers(map({0, 1, 0, 0, 1, 0, 0}, 1.0), 0, 7),
                ::testing::Pointwise(::testing::DoubleNear(1e-9), std::vector{0.0, 1.6, 3.2, 4.8, 6.4}));
    EXPECT_TRUE(energyPeakMarkers({}, 5, 5).empty());
}

TEST(EnergyPeakMarkers, LocalPeaksSpacedAndPlateausEndOnTheirLast) {
    // Threshold 0.8 (two thirds up the sorted energies): the plateau at 3-4 s
    // peaks on its last sample, 0.7 at 8 s is below the threshold.
    const auto markers = energyPeakMarkers(map({0, 0.9, 0.2, 0.8, 0.8, 0.1, 0.9, 0, 0.7, 0.1}, 1.0), 0, 10);
    EXPECT_THAT(markers, ElementsAre(1, 4, 6));
    // Two peaks 0.2 s apart keep only the first.
    const auto close = energyPeakMarkers(map({0, 1, 0.5, 1, 0, 0, 1, 0, 0, 1, 0}, 0.1), 0, 2);
    EXPECT_THAT(close, ElementsAre(::testing::DoubleNear(0.1, 1e-9), ::testing::DoubleNear(0.6, 1e-9),
                                   ::testing::DoubleNear(0.9, 1e-9)));
    // Samples outside the range are not looked at.
    EXPECT_THAT(energyPeakMarkers(map({0, 1, 0, 1, 0, 1, 0}, 1.0, 100), 0, 10), ElementsAre(0, 2, 4, 6, 8));
}

} // namespace
} // namespace quillmark
