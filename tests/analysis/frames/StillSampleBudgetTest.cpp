/*
 * Checks stillSampleBudget, which turns a duration and a rate per second into a count of stills,
 * rounded down and kept within bounds.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "model/StillSampleBudget.h"

namespace quillmark {
namespace {

TEST(StillSampleBudget, FloorOfRateTimesDurationWithinItsBounds) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double duration, perSecond;
        int expected;
    };
    // Traced edges: 7.9 s and 8 s at 12 a second give 15 and 20, so the ceiling rises at 8 s; 0.5
    // s at 24 gives 6, not the 12 the rate alone would give; 2.5 s at 0.5 gives 2 although the
    // rate product is 1.25; NaN and negative input give 1, while an infinite duration gives 20.
    const Case cases[] = {
        {0, 4, 1},
        {1, 4, 4},
        {5, 4, 15},
        {10, 3, 20},
        {10, 1.5, 15},
        {2.5, 0.5, 2},
        {60, 24, 20},
        {-3, 12, 1},
        {7.9, 12, 15},
        {8, 12, 20},
        {8, 1.8, 14},
        {1.2, 12, 14},
        {0.05, 12, 1},
        {1.25, 12, 15},
        {100, 0, 20},
        {3, -5, 3},
        {0.5, 24, 6},
        {7.99, 100, 15},
        // Values that are not numbers fall to the smallest budget; an endless range to the largest.
        {nan, 12, 1},
        {1, nan, 1},
        {inf, 12, 20},
        {-inf, 12, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stillSampleBudget(c.duration, c.perSecond), c.expected)
            << c.duration << " s at " << c.perSecond;
}

} // namespace
} // namespace quillmark
