#include "social/SocialCuts.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmark {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

std::vector<double> durations(const std::vector<SocialCut>& cuts) {
    std::vector<double> values;
    for (const auto& cut : cuts)
        values.push_back(cut.duration);
    return values;
}

std::vector<double> timelineStarts(const std::vector<SocialCut>& cuts) {
    std::vector<double> values;
    for (const auto& cut : cuts)
        values.push_back(cut.timelineStart);
    return values;
}

std::vector<double> sourceStarts(const std::vector<SocialCut>& cuts) {
    std::vector<double> values;
    for (const auto& cut : cuts)
        values.push_back(cut.sourceStart);
    return values;
}

std::vector<int> sourceIndexes(const std::vector<SocialCut>& cuts) {
    std::vector<int> values;
    for (const auto& cut : cuts)
        values.push_back(cut.sourceIndex);
    return values;
}

// A still whose overall score is 0.22 × sharpness.
CandidateFrame still(double timestamp, double sharpness) {
    CandidateFrame frame;
    frame.timestamp = timestamp;
    frame.scores.sharpness = sharpness;
    return frame;
}

const auto near = [](std::vector<double> expected) { return Pointwise(DoubleNear(1e-9), expected); };

TEST(WrapSourceTime, WrapsIntoTheSourceAndKeepsClearOfItsEnd) {
    struct Case {
        double time;
        double length;
        double wrapped;
    };
    const Case cases[] = {
        {12.3, 10, 2.3}, {-1, 10, 9},  {9.99, 10, 9.95}, {10, 10, 0},       {3, 10, 3},
        {5, 0.2, 5},     {-3, 0.2, 0}, {-3, 0, 0},       {0.3, 0.25, 0.05},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(wrapSourceTime(c.time, c.length), c.wrapped, 1e-9) << c.time << " in " << c.length;
}

TEST(CutBoundaries, PerPacing) {
    const std::vector<double> four{1, 2, 3, 4};
    // smart: the markers in range, the first one dropped for an odd seed;
    // three or fewer in range fall back to the 1.8 s grid.
    EXPECT_THAT(cutBoundaries(four, {}, BeatPacing::smart, 0, 0, 10), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(cutBoundaries(four, {}, BeatPacing::smart, 1, 0, 10), ElementsAre(2, 3, 4));
    EXPECT_THAT(cutBoundaries({1, 2, 3, 12}, {}, BeatPacing::smart, 0, 0, 5), near({0, 1.8, 3.6}));
    // steady: a 1.5 s grid moved onto the nearest marker, which may repeat.
    EXPECT_THAT(cutBoundaries({1.0, 1.4}, {}, BeatPacing::steady, 0, 0, 4), ElementsAre(1.0, 1.4, 1.4));
    EXPECT_THAT(cutBoundaries({9.0}, {}, BeatPacing::steady, 0, 0, 4), near({0, 1.5, 3.0}));
    // Equally near markers: the first wins.
    EXPECT_THAT(cutBoundaries({0.5, 2.5}, {}, BeatPacing::steady, 0, 0, 3), ElementsAre(0.5, 0.5));
    // energy: steps by the loudness of the last sample at or before each step,
    // taken from the whole map, not only the range.
    EXPECT_THAT(cutBoundaries({}, {}, BeatPacing::energy, 0, 0, 3), near({0, 1.3, 2.6, 3.0}));
    const std::vector<AudioEnergySample> energy{{-5, 5, 0.9}, {1.3, 1, 0.5}, {2.6, 1, 0.1}};
    EXPECT_THAT(cutBoundaries({}, energy, BeatPacing::energy, 0, 0, 10),
                near({0, 0.7, 1.4, 2.7, 5.1, 7.5, 9.9}));
}

TEST(SourceStartCandidates, StillsBestFirstRotatedElseNearMarkersElseFromSeed) {
    // Overall scores 0.11, 0.22, 0.11, 0.176: best first, ties in stored order.
    const std::vector<CandidateFrame> frames{still(10, 0.5), still(20, 1.0), still(30, 0.5), still(40, 0.8)};
    EXPECT_THAT(sourceStartCandidates(frames, {}, 0, 0, 100), ElementsAre(20, 40, 10, 30));
    EXPECT_THAT(sourceStartCandidates(frames, {}, 5, 0, 100), ElementsAre(40, 10, 30, 20));
    // Two stills are too few: marker j moved on by ((seed + j) mod 5) × 0.8, wrapped.
    const std::vector<CandidateFrame> two{still(10, 1), still(20, 1)};
    EXPECT_THAT(sourceStartCandidates(two, {1, 2, 9.5}, 3, 0, 10), near({1 + 2.4, 2 + 3.2, 9.5}));
    EXPECT_THAT(sourceStartCandidates({}, {}, 3, 9, 10), near({2.3}));
}

TEST(PlanSocialCuts, SpecCasesAndMinimumLength) {
    // steady over 0-4 s with markers 1.0 and 1.4: boundaries 1.0, 1.4, 1.4; the
    // repeated boundary still gets its 0.35 s, the last cut runs on to the end.
    const auto steady = planSocialCuts({1.0, 1.4}, {}, {}, 1, 0, BeatPacing::steady, 0, 4, 100);
    EXPECT_THAT(durations(steady), near({0.4, 0.35, 2.6}));
    EXPECT_THAT(timelineStarts(steady), near({0, 0.4, 0.75}));
    EXPECT_THAT(sourceStarts(steady), near({1.0, 2.2, 1.0}));

    const auto energy = planSocialCuts({}, {}, {}, 1, 0, BeatPacing::energy, 0, 3, 100);
    EXPECT_THAT(durations(energy), near({1.3, 1.3, 0.4}));
}

TEST(PlanSocialCuts, TimelineFromZeroLastCutRunsOnAndSourcesGoRound) {
    const std::vector<double> markers{1, 2, 3, 4};
    const auto even = planSocialCuts(markers, {}, {}, 3, 0, BeatPacing::smart, 0, 10, 100);
    EXPECT_THAT(durations(even), near({1, 1, 1, 6}));
    EXPECT_THAT(timelineStarts(even), near({0, 1, 2, 3}));
    EXPECT_THAT(sourceIndexes(even), ElementsAre(0, 1, 2, 0));

    const auto odd = planSocialCuts(markers, {}, {}, 3, 1, BeatPacing::smart, 0, 10, 100);
    EXPECT_THAT(durations(odd), near({1, 1, 6}));
    EXPECT_THAT(sourceIndexes(odd), ElementsAre(1, 2, 0));

    // With fewer than two sources every cut shows the master.
    for (int clipCount : {1, 0, -2})
        EXPECT_THAT(
            sourceIndexes(planSocialCuts(markers, {}, {}, clipCount, 7, BeatPacing::smart, 0, 10, 100)),
            ::testing::Each(0));
}

TEST(PlanSocialCuts, StopsWhenLittleIsLeftAndClipsTheFinalCut) {
    // After three cuts 0.11 s would remain: no fourth cut.
    const auto stopped = planSocialCuts({0, 0.5, 1.0, 1.89}, {}, {}, 1, 0, BeatPacing::smart, 0, 2, 100);
    EXPECT_THAT(durations(stopped), near({0.5, 0.5, 0.89}));
    // 0.13 s remain: a fourth cut, clipped below 0.35 s to what is left.
    const auto clipped = planSocialCuts({0, 0.5, 1.0, 1.87}, {}, {}, 1, 0, BeatPacing::smart, 0, 2, 100);
    EXPECT_THAT(durations(clipped), near({0.5, 0.5, 0.87, 0.13}));
}

TEST(PlanSocialCuts, ZeroLengthRange) {
    for (BeatPacing pacing : {BeatPacing::smart, BeatPacing::steady}) {
        const auto cuts = planSocialCuts({}, {}, {}, 3, 2, pacing, 5, 5, 100);
        ASSERT_EQ(cuts.size(), 1u);
        EXPECT_DOUBLE_EQ(cuts[0].timelineStart, 0);
        EXPECT_DOUBLE_EQ(cuts[0].duration, 0.5);
        EXPECT_DOUBLE_EQ(cuts[0].sourceStart, 5);
        EXPECT_EQ(cuts[0].sourceIndex, 0);
    }
    // energy keeps its one boundary at the start: 0.35 s from the first candidate (2 × 1.1 + 5).
    const auto cuts = planSocialCuts({}, {}, {}, 1, 2, BeatPacing::energy, 5, 5, 100);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_DOUBLE_EQ(cuts[0].duration, 0.35);
    EXPECT_NEAR(cuts[0].sourceStart, 7.2, 1e-9);
}

TEST(AvoidUsedSources, MovesOnAtMostSixTimesAndKeepsTheRest) {
    const SocialCut base{Uuid::random(), 1.5, 2.0, 10.3, 2};
    auto moved = avoidUsedSources({base}, {10}, 100);
    EXPECT_NEAR(moved[0].sourceStart, 11.45, 1e-9);
    EXPECT_EQ(moved[0].id, base.id);
    EXPECT_EQ(moved[0].timelineStart, base.timelineStart);
    EXPECT_EQ(moved[0].duration, base.duration);
    EXPECT_EQ(moved[0].sourceIndex, base.sourceIndex);

    // Used times every second: every step lands near one, so the sixth move is the last.
    std::vector<double> dense;
    for (int t = 0; t <= 30; ++t)
        dense.push_back(t);
    EXPECT_NEAR(avoidUsedSources({SocialCut{Uuid::random(), 0, 1, 5, 0}}, dense, 100)[0].sourceStart,
                5 + 6 * 1.15, 1e-9);
    // Moving on wraps round the source; a time far from every used one stays.
    EXPECT_NEAR(avoidUsedSources({SocialCut{Uuid::random(), 0, 1, 11.5, 0}}, {11.5}, 12)[0].sourceStart, 0.65,
                1e-9);
    EXPECT_DOUBLE_EQ(avoidUsedSources({SocialCut{Uuid::random(), 0, 1, 3, 0}}, {3.7, 2.3}, 12)[0].sourceStart,
                     3);
}

} // namespace
} // namespace quillmark
