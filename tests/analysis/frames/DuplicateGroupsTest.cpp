/*
 * Tests the frame-grouping helpers: markDuplicates links stills whose hashes differ by few enough
 * bits for their time gap and gives penalties within a group, assignShotIDs numbers shots in time
 * order, applyHeroPicks writes hero choices back into frames, and timesAwayFrom filters times.
 * Each frame is a fixture still at a time plus a 64-bit hash; against a zero hash, the hash's
 * set-bit count is the number of differing bits.
 */
#include <cstdint>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/frames/DuplicateGroups.h"
#include "analysis/frames/RankingFixtures.h"

namespace quillmark {
namespace {

using ::testing::ElementsAre;

// The low count bits set, e.g. bits(3) is 0b111. 64 is special-cased because shifting a 64-bit one
// by 64 is undefined.
std::uint64_t bits(int count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

AnalyzedFrame analyzed(double time, std::uint64_t hash) {
    return AnalyzedFrame{test::still(time), hash, 0};
}

// A zero-hash frame at 0 s and a second frame gap seconds later differing in differingBits bits;
// reports whether the second joined a group.
bool pairShares(double gap, int differingBits) {
    std::vector<AnalyzedFrame> frames{analyzed(0, 0), analyzed(gap, bits(differingBits))};
    markDuplicates(frames);
    return frames[1].frame.duplicateGroup.has_value();
}

TEST(MarkDuplicates, BitLimitsByTimeGap) {
    struct Case {
        double gap;
        int bits;
        bool shares;
    };
    // The bits allowed shrink as the gap grows: 24 at 0.05 s, 16 at 0.08 and 0.30 s, 10 from 0.45
    // s up to 1.24 s. At 1.25 s even identical hashes are not grouped.
    const Case cases[] = {
        {1.0, 10, true},   {1.0, 11, false},  {0.30, 16, true},  {0.30, 17, false},
        {0.05, 24, true},  {0.05, 25, false}, {1.25, 0, false},  {0.08, 16, true},
        {0.08, 17, false}, {0.45, 10, true},  {0.45, 11, false}, {1.24, 10, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pairShares(c.gap, c.bits), c.shares) << c.gap << " s, " << c.bits << " bits";
}

TEST(MarkDuplicates, ChainsShareOneGroupAndTheBestKeepsItsPenalty) {
    // B matches A, C matches B but not A (C is too far from A).
    std::vector<AnalyzedFrame> frames{analyzed(0, 0), analyzed(1.0, 0), analyzed(2.0, 0)};
    frames[0].frame.scores.aesthetic = 0.6;
    frames[1].frame.scores.aesthetic = 0.6;
    frames[2].frame.scores.aesthetic = 0.2;
    frames[0].frame.scores.duplicatePenalty = 0.1;
    // The chain groups all three together, although C alone is too far from A.
    markDuplicates(frames);
    EXPECT_EQ(frames[0].frame.duplicateGroup, std::optional<std::int64_t>(0));
    EXPECT_EQ(frames[1].frame.duplicateGroup, std::optional<std::int64_t>(0));
    EXPECT_EQ(frames[2].frame.duplicateGroup, std::optional<std::int64_t>(0));
    // The first carries an old penalty of 0.1, so the second has the best overall score.
    EXPECT_DOUBLE_EQ(frames[0].frame.scores.duplicatePenalty, 0.72);
    EXPECT_DOUBLE_EQ(frames[1].frame.scores.duplicatePenalty, 0.0);
    EXPECT_DOUBLE_EQ(frames[2].frame.scores.duplicatePenalty, 0.72);

    // Equal scores: the earlier member wins; separate groups get their own numbers.
    std::vector<AnalyzedFrame> two{analyzed(0, 0), analyzed(0.5, 0), analyzed(5, bits(40)),
                                   analyzed(5.5, bits(40)), analyzed(20, 0)};
    markDuplicates(two);
    EXPECT_DOUBLE_EQ(two[0].frame.scores.duplicatePenalty, 0.0);
    EXPECT_DOUBLE_EQ(two[1].frame.scores.duplicatePenalty, 0.72);
    EXPECT_EQ(two[2].frame.duplicateGroup, std::optional<std::int64_t>(1));
    EXPECT_FALSE(two[4].frame.duplicateGroup.has_value());
}

// Shot breaks are judged against the previous still in time order, not the first. 17 bits stay in
// the shot and 18 bits start a new one, so 18 bits after 17 bits is still shot 0.
TEST(AssignShotIDs, NumberedInTimeOrder) {
    std::vector<AnalyzedFrame> frames{analyzed(3, bits(18)), analyzed(1, 0), analyzed(2, bits(17)),
                                      analyzed(4, bits(18))};
    assignShotIDs(frames);
    // Time order 1 s (0 bits), 2 s (17: same shot), 3 s (1 bit from 17), 4 s.
    EXPECT_EQ(frames[1].shotID, 0);
    EXPECT_EQ(frames[2].shotID, 0);
    EXPECT_EQ(frames[0].shotID, 0);
    EXPECT_EQ(frames[3].shotID, 0);

    // Here 18 bits separate the two stills in time order, so the later one opens shot 1.
    std::vector<AnalyzedFrame> cut{analyzed(2, bits(18)), analyzed(1, 0)};
    assignShotIDs(cut);
    EXPECT_EQ(cut[1].shotID, 0);
    EXPECT_EQ(cut[0].shotID, 1);

    std::vector<AnalyzedFrame> single{analyzed(1, 77)};
    assignShotIDs(single);
    EXPECT_EQ(single[0].shotID, 0);
}

TEST(ApplyHeroPicks, WritesTheSelectionBackById) {
    std::vector<AnalyzedFrame> frames{analyzed(1, 1), analyzed(5, 2), analyzed(9, 3)};
    frames[1].frame.scores.lumaMean = 0.02; // black: not selected, no hero
    // A limit of 3 leaves room for all three; only the black still is kept out.
    applyHeroPicks(frames, 3);
    EXPECT_TRUE(frames[0].frame.isHero);
    EXPECT_FALSE(frames[1].frame.isSelected);
    EXPECT_FALSE(frames[1].frame.isHero);
    EXPECT_TRUE(frames[2].frame.isHero);
    // The hash is left untouched by the pick.
    EXPECT_EQ(frames[2].hash, 3u);

    std::vector<CandidateFrame> plain;
    for (const auto& entry : frames)
        plain.push_back(entry.frame);
    // heroFrames keeps input order, so the second hero is the 9 s still.
    EXPECT_EQ(heroFrames(plain).size(), 2u);
    EXPECT_EQ(heroFrames(plain)[1].id, frames[2].frame.id);
}

TEST(TimesAwayFrom, DistanceIsInclusive) {
    // A time exactly 0.45 away is kept, 0.44 is dropped, and an empty list of anchors keeps
    // everything.
    EXPECT_THAT(timesAwayFrom({0.45, 0.44, -0.5}, {0.0}, 0.45), ElementsAre(0.45, -0.5));
    EXPECT_THAT(timesAwayFrom({1, 2}, {}, 0.45), ElementsAre(1, 2));
}

} // namespace
} // namespace quillmark
