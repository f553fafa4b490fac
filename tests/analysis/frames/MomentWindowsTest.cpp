/*
 * Checks the pure functions that choose the times a run samples: even slots across a range, spaced
 * lyric lines, merging two lists of moments, topping up to a budget, probes around a moment, and
 * shot numbering. Results are plain vectors of seconds, compared exactly or within 1e-9 through
 * NearTime.
 */
#include <cstdint>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/frames/MomentWindows.h"

namespace quillmark {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

// Pointwise hands each actual and expected pair as a tuple, and they match when they differ by
// under 1e-9.
MATCHER(NearTime, "") {
    return std::abs(std::get<0>(arg) - std::get<1>(arg)) < 1e-9;
}

// Builds a one-second transcript segment starting at start with the given text.
TranscriptSegment line(double start, std::string text) {
    TranscriptSegment segment;
    segment.start = start;
    segment.duration = 1.0;
    segment.text = std::move(text);
    return segment;
}

// The four expected times fit a 0.1 s margin at each end and 2.45 s slots, with each time at the
// phase within its slot: 0.1 + 2.45 × (i + 0.5) gives 1.325, 3.775, 6.225 and 8.675.
TEST(EvenSampleTimes, SlotsWithMarginAndPhaseBounds) {
    EXPECT_THAT(evenSampleTimes(4, 0, 10, 0.5),
                Pointwise(NearTime(), std::vector{1.325, 3.775, 6.225, 8.675}));
    // The phase is held to 0.08...0.85.
    EXPECT_EQ(evenSampleTimes(4, 0, 10, 0.0), evenSampleTimes(4, 0, 10, 0.08));
    EXPECT_EQ(evenSampleTimes(4, 0, 10, 0.9), evenSampleTimes(4, 0, 10, 0.85));
    // A range under 0.5 s counts as 0.5 s without margin; a count of 0 gives one time.
    EXPECT_THAT(evenSampleTimes(1, 3, 3.25, 0.5), ElementsAre(DoubleNear(3.25, 1e-12)));
    EXPECT_THAT(evenSampleTimes(0, 0, 2, 0.5), ElementsAre(DoubleNear(1.0, 1e-12)));
}

// Up to the count, lines are taken in start order, each far enough after the last one kept. 1.5 is
// too close to 1.0, while 1.8 sits exactly at the spacing and is kept. [music] cleans to nothing
// and is skipped, and the line at 10.0 is left out of a range ending at 10.
TEST(LyricLineTimes, SpacingRangeAndCleanedLines) {
    const std::vector<TranscriptSegment> transcript{
        line(1.0, "first line here"), line(1.5, "too close"),   line(1.8, "exactly spaced"),
        line(4.0, "[music]"),         line(4.2, "after noise"), line(10.0, "at the end"),
    };
    EXPECT_THAT(lyricLineTimes(transcript, 8, 0, 10), ElementsAre(1.0, 1.8, 4.2));
    EXPECT_THAT(lyricLineTimes(transcript, 2, 0, 10), ElementsAre(1.0, 1.8));
    // Unsorted input is taken in start order; a line cleaned to nothing does not count.
    const std::vector<TranscriptSegment> unsorted{line(5, "later words"), line(1, "[Music]"),
                                                  line(3, "early words")};
    EXPECT_THAT(lyricLineTimes(unsorted, 1, 0, 10), ElementsAre(3.0));
    EXPECT_TRUE(lyricLineTimes({}, 8, 0, 10).empty());
}

// A time from the second list replaces a first-list time closer than the gap. A difference equal
// to the gap keeps both, as 1.0 and 1.25 with a 0.25 gap show. With a zero gap all duplicates
// stay.
TEST(MergeMoments, SecondListWinsAndEqualGapIsAllowed) {
    EXPECT_THAT(mergeMoments({1.0, 5.0}, {1.25}, 0.5), ElementsAre(1.25, 5.0));
    EXPECT_THAT(mergeMoments({1.0, 5.0}, {1.25}, 0.25), ElementsAre(1.0, 1.25, 5.0));
    EXPECT_THAT(mergeMoments({10.0}, {10.125}, 0.22), ElementsAre(10.125));
    EXPECT_THAT(mergeMoments({10.0}, {10.25}, 0.22), ElementsAre(10.0, 10.25));
    EXPECT_THAT(mergeMoments({2.0, 2.0}, {2.0}, 0.0), ElementsAre(2.0, 2.0, 2.0));
    EXPECT_TRUE(mergeMoments({}, {}, 0.5).empty());
}

// The budget is the range length times the last argument: 2 × 2 = 4 times. The moment at 5.0 is
// clamped to 1.98, and a grid every 0.5 s from the start fills up to the budget.
TEST(FillSampleTimes, ClampsMergesAndTopsUp) {
    EXPECT_THAT(fillSampleTimes({5.0}, 0, 2, 2), Pointwise(NearTime(), std::vector{0.0, 0.5, 1.0, 1.98}));
    // 0.53 is dropped as too close to 0.51, and 0.51 takes the place of the grid time 0.5, leaving
    // 0, 0.51, 1.0 and 1.5.
    const auto merged = fillSampleTimes({0.51, 0.53}, 0, 2, 2);
    EXPECT_THAT(merged, Pointwise(NearTime(), std::vector{0.0, 0.51, 1.0, 1.5}));
    // More moments than the budget are all returned.
    EXPECT_THAT(fillSampleTimes({0.2, 0.6, 1.0, 1.4, 1.8}, 0, 2, 2), ElementsAre(0.2, 0.6, 1.0, 1.4, 1.8));
    // Nothing given: the grid from the range start.
    EXPECT_THAT(fillSampleTimes({}, 0, 3, 1), ElementsAre(0.0, 1.0, 2.0));
}

// Probes sit at the moment and 0.2 s either side, clamped into the window, so −0.1 becomes 0.0.
// Near the end, 9.99 and 10.19 both clamp to 9.98 and become one probe. A spread of 0 gives only
// the moment.
TEST(ProbeTimes, ClampedIntoTheWindowAndThinned) {
    EXPECT_THAT(probeTimes(0.1, 0, 10, 0.2), Pointwise(NearTime(), std::vector{0.0, 0.1, 0.3}));
    EXPECT_THAT(probeTimes(9.99, 0, 10, 0.2), Pointwise(NearTime(), std::vector{9.79, 9.98}));
    EXPECT_THAT(probeTimes(10.0, 9, 11, 0.2), Pointwise(NearTime(), std::vector{9.8, 10.0, 10.2}));
    EXPECT_THAT(probeTimes(5.0, 0, 10, 0.0), ElementsAre(5.0));
}

// The 64-bit values are compared by differing bits. Either 18 differing bits or a cut score of
// 0.28 starts a new shot, while 17 bits with a 0.27 cut stay in the same shot.
TEST(ShotIDs, BitsAndCutScoresStartShots) {
    const std::uint64_t a = 0;
    const std::uint64_t bits17 = (std::uint64_t{1} << 17) - 1;
    const std::uint64_t bits18 = (std::uint64_t{1} << 18) - 1;
    EXPECT_THAT(shotIDs({a, bits17}, {0, 0.27}), ElementsAre(0, 0));
    EXPECT_THAT(shotIDs({a, bits18}, {0, 0}), ElementsAre(0, 1));
    EXPECT_THAT(shotIDs({a, a}, {0, 0.28}), ElementsAre(0, 1));
    // Missing cuts count as 0.
    EXPECT_THAT(shotIDs({a, a, bits18, bits18}, {}), ElementsAre(0, 0, 1, 1));
    EXPECT_TRUE(shotIDs({}, {}).empty());
}

} // namespace
} // namespace quillmark
