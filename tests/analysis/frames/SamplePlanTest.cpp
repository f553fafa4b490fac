#include <optional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/frames/MomentWindows.h"
#include "analysis/frames/SamplePlan.h"

namespace quillmark {
namespace {

using ::testing::ElementsAre;

TEST(AnalysisRange, RequestedRangesAndResumeTimes) {
    struct Case {
        std::optional<SongSection::Range> requested;
        std::optional<double> resume;
        double duration;
        AnalysisRange expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 200, {0, 200}},
        {SongSection::Range{0, 15}, std::nullopt, 200, {0, 200}},
        {SongSection::Range{0.02, 15.02}, std::nullopt, 200, {0.02, 15.02}},
        {SongSection::Range{10, 10.4}, std::nullopt, 200, {0, 200}},
        {SongSection::Range{80, 90}, std::nullopt, 60, {59.5, 60}},
        {SongSection::Range{40, 100}, 41.0, 200, {40, 100}},
        {SongSection::Range{40, 100}, 41.5, 200, {41.5, 100}},
        {SongSection::Range{40, 100}, 99.5, 200, {40, 100}},
        {std::nullopt, std::nullopt, 0.2, {0, 0.5}},
    };
    for (const auto& c : cases) {
        const AnalysisRange range = analysisRange(c.requested, c.resume, c.duration);
        EXPECT_NEAR(range.start, c.expected.start, 1e-9);
        EXPECT_NEAR(range.end, c.expected.end, 1e-9);
    }
}

TEST(PlannedSampleTimes, PersonSearchPlansDenseCappedGrid) {
    const PackConfig config;
    const std::vector<double> gridPeaks{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22};
    // 300 s / 0.9 gives 333 even times, capped at 160; the empty energy map's
    // 2 s grid gives the first 12 peaks, kept 0.55 s clear of even times.
    const auto person = plannedSampleTimes(0, 300, config, 24, 0.22, {}, {}, true);
    EXPECT_EQ(person,
              fillSampleTimes(mergeMoments(evenSampleTimes(160, 0, 300, 0.22), gridPeaks, 0.55), 0, 300, 24));
    // 45 s: max(target, 50) even times.
    const int count = std::min(std::max(config.candidateStillTarget(45), 50), 160);
    const auto shorter = plannedSampleTimes(0, 45, config, 24, 0.22, {}, {}, true);
    EXPECT_EQ(shorter,
              fillSampleTimes(mergeMoments(evenSampleTimes(count, 0, 45, 0.22), gridPeaks, 0.55), 0, 45, 24));
}

TEST(PlannedSampleTimes, EvenGridMergedWithMomentsAndFilled) {
    PackConfig config;
    config.heroCount = 0;
    config.socialCount = 0;
    // A 10 s range plans the target's even grid; the empty energy map adds
    // its 2 s grid (0, 2, 4, 6, 8) and a lyric line adds 5.05 s.
    TranscriptSegment line;
    line.start = 5.05;
    line.text = "here we go";
    const auto times = plannedSampleTimes(0, 10, config, 24, 0.5, {}, {line}, false);
    const auto even = evenSampleTimes(config.candidateStillTarget(10), 0, 10, 0.5);
    const auto expected = fillSampleTimes(mergeMoments(even, {0, 2, 4, 6, 8, 5.05}, 0.22), 0, 10, 24);
    EXPECT_EQ(times, expected);
    EXPECT_NE(std::find(times.begin(), times.end(), 5.05), times.end());
}

TEST(MainPassTimes, DropsTimesNearHeldStills) {
    EXPECT_THAT(mainPassTimes({9.5, 10.25, 10.5}, {10.0}), ElementsAre(9.5, 10.5));
    EXPECT_THAT(mainPassTimes({1, 2}, {}), ElementsAre(1, 2));
}

TEST(TopUpTimes, FillsFromTheRangeStart) {
    EXPECT_EQ(topUpBudget(0, 10, 30), 20);
    EXPECT_EQ(topUpBudget(5, 5, 30), 6); // 0.5 s at 12 a second
    const auto times = topUpTimes({1, 2, 3, 4}, {}, 0, 10, 30);
    ASSERT_EQ(times.size(), 7u);
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(times[k], k / 12.0, 1e-9);
}

TEST(TopUpTimes, HeldStillOutsideTheRangeIsClampedToItsEdge) {
    // A still held at 30 s clamps to 9.98 s, which is itself a candidate.
    const auto times = topUpTimes({}, {30}, 0, 10, 1);
    EXPECT_NE(std::find(times.begin(), times.end(), 9.98), times.end());
    // Taken at 9.7 s: the clamped 9.98 s lies within 0.45 s and is dropped.
    const auto near = topUpTimes({9.7}, {30}, 0, 10, 1);
    EXPECT_EQ(std::find(near.begin(), near.end(), 9.98), near.end());
}

} // namespace
} // namespace quillmark
