/*
 * Checks the still ranking. total weighs a frame's scores and subtracts penalties; rankingScore
 * adds capped bonuses for audio energy, a lyric and the shot kind; momentScore adds bonuses for
 * lyric, energy, moment tags, smile lift and people. rankFrames resets every still's selection by
 * a quality rule, then folds near-duplicate moments, keeping the stronger or earlier one.
 */
#include <vector>

#include <gtest/gtest.h>

#include "analysis/audio/RankingScore.h"
#include "analysis/frames/RankingFixtures.h"
#include "analysis/frames/StillRanking.h"

namespace quillmark {
namespace {

using test::still;
using test::tagged;

TEST(FrameScoresTotal, WeightsEyesAndPenalties) {
    FrameScores s;
    s.sharpness = 0.5;
    s.faceQuality = 0.6;
    s.saliency = 0.4;
    s.aesthetic = 0.2;
    s.transitionPenalty = 0.1;
    s.eyesOpen = 0.5;
    s.lumaMean = 0.5;
    s.exposure = 0.5;
    // With these inputs the expected sum reads 0.5 × 0.4, 0.6 × 0.3, 0.4 × 0.15, 0.2 × 0.15 and
    // −0.1 × 0.4, plus a 0.1 eye bonus.
    EXPECT_NEAR(total(s), 0.2 + 0.18 + 0.06 + 0.03 - 0.04 + 0.1, 1e-12);
    s.faceQuality = 0.5; // no eye bonus under 0.55
    // At a face quality of 0.5 the eye bonus drops out, so it needs at least 0.55.
    EXPECT_NEAR(total(s), 0.2 + 0.15 + 0.06 + 0.03 - 0.04, 1e-12);
    FrameScores washed = s;
    washed.lumaMean = 0.8;
    washed.exposure = 0.2;
    // A bright mean of 0.8 with exposure at 0.2 costs a flat 1.0.
    EXPECT_NEAR(total(washed), total(s) - 1.0, 1e-12);
    FrameScores cut = s;
    cut.transitionPenalty = 0.63;
    // A transition penalty of 0.63 is weighted by 0.4 and also costs a flat 1.0, which 0.1 did
    // not.
    EXPECT_NEAR(total(cut), 0.2 + 0.15 + 0.06 + 0.03 - 0.4 * 0.63 - 1.0, 1e-12);
}

TEST(RankingScore, EnergyLyricAndShotBonusesCapped) {
    CandidateFrame frame = still(1);
    const double overall = frame.scores.overall();
    struct Case {
        double energy;
        const char* lyric;
        VisualAction action;
        double bonus;
    };
    // Energy at 0.55 earns 0.05 while 0.54 earns nothing; a lyric adds 0.07; performance and
    // close-up shots add 0.03; a motion burst adds nothing.
    const Case cases[] = {
        {0.55, "la", VisualAction::establishing, 0.12}, {0.55, "", VisualAction::establishing, 0.05},
        {0.54, "la", VisualAction::establishing, 0.07}, {0.54, "", VisualAction::establishing, 0.0},
        {0.9, "la", VisualAction::performance, 0.15},   {0.0, "", VisualAction::faceCloseup, 0.03},
        {0.0, "", VisualAction::motionBurst, 0.0},
    };
    for (const auto& c : cases) {
        frame.audioEnergy = c.energy;
        frame.lyric = c.lyric;
        frame.visualAction = c.action;
        EXPECT_NEAR(rankingScore(frame), overall + c.bonus, 1e-12) << c.energy << " " << c.lyric;
    }
    frame.scores.sharpness = frame.scores.exposure = frame.scores.faceQuality = frame.scores.aesthetic = 1.0;
    frame.scores.saliency = frame.scores.motion = 1.0;
    frame.audioEnergy = 1.0;
    frame.lyric = "la";
    frame.visualAction = VisualAction::performance;
    // Every score at its highest plus every bonus comes to exactly 1.15.
    EXPECT_DOUBLE_EQ(rankingScore(frame), 1.15);
}

TEST(MomentScore, BonusesAndPenalty) {
    CandidateFrame frame = still(1);
    const double base = 0.25 * frame.scores.overall();
    // A plain still with no lyric, energy, tag or people loses 0.12 from a quarter of its overall
    // score.
    EXPECT_NEAR(momentScore(frame), base - 0.12, 1e-12);
    frame.lyric = "words";
    frame.audioEnergy = 0.55;
    frame.tags = {"Kissing"};
    frame.scores.smileLift = 0.05;
    // Together, lyric, energy at 0.55, a moment tag and a smile lift of 0.05 add 0.65 and remove
    // the 0.12 penalty.
    EXPECT_NEAR(momentScore(frame), base + 0.15 + 0.1 + 0.15 + 0.25, 1e-12);
    frame.personIDs = {Uuid::random()};
    // Any recognised person adds a further 0.2.
    EXPECT_NEAR(momentScore(frame), base + 0.15 + 0.1 + 0.15 + 0.25 + 0.2, 1e-12);
}

TEST(HasMomentTag, SubstringsInLowerCase) {
    EXPECT_TRUE(hasMomentTag({"Wedding cake"}));
    EXPECT_TRUE(hasMomentTag({"sky", "groomsmen"}));
    EXPECT_TRUE(hasMomentTag({"KISSING"}));
    // An empty tag matches nothing, so an empty pattern cannot match every tag.
    EXPECT_FALSE(hasMomentTag({"sky", "night", ""}));
    EXPECT_FALSE(hasMomentTag({}));
}

TEST(RankFrames, QualityRuleDecidesSelection) {
    CandidateFrame black = still(1, 0.3);
    black.scores.lumaMean = 0.10;
    black.scores.sharpness = 0.1;
    black.isSelected = true;
    CandidateFrame dimButFine = black;
    dimButFine.id = Uuid::random();
    dimButFine.timestamp = 20;
    dimButFine.scores.aesthetic = 0.35;
    CandidateFrame edge = still(40);
    edge.scores.transitionPenalty = 0.5;
    CandidateFrame cut = still(60);
    cut.scores.transitionPenalty = 0.51;
    CandidateFrame userDropped = still(80);
    userDropped.isSelected = false;

    // black fails the quality rule with aesthetic 0.3 while the same still with 0.35 passes; a
    // transition penalty of 0.5 passes while 0.51 fails.
    const auto ranked = rankFrames({black, dimButFine, edge, cut, userDropped});
    EXPECT_FALSE(ranked[0].isSelected);
    EXPECT_TRUE(ranked[1].isSelected);
    EXPECT_TRUE(ranked[2].isSelected);
    EXPECT_FALSE(ranked[3].isSelected);
    // A still the user had dropped is selected again, because each call resets every selection
    // from the scores.
    EXPECT_TRUE(ranked[4].isSelected); // every call overwrites earlier choices
}

TEST(RankFrames, FoldsNearDuplicateMoments) {
    const std::vector<std::string> tags{"Stage", "crowd"};
    struct Case {
        double gap;
        bool folded;
    };
    for (const Case c :
         {Case{0.0, false}, Case{0.05, false}, Case{0.0625, true}, Case{4.0, true}, Case{4.25, false}}) {
        const auto ranked = rankFrames({tagged(still(0), tags), tagged(still(c.gap), {"stage", "CROWD"})});
        EXPECT_TRUE(ranked[0].isSelected) << c.gap;
        EXPECT_EQ(ranked[1].isSelected, !c.folded) << c.gap;
        // The folded still is dropped and carries a duplicate penalty of 0.72; a kept one has
        // none.
        EXPECT_EQ(ranked[1].scores.duplicatePenalty, c.folded ? 0.72 : 0.0) << c.gap;
    }
    // One shared tag, or an empty tag, is not enough.
    EXPECT_TRUE(rankFrames({tagged(still(1), {"a", "", "b"}), tagged(still(2), {"a", ""})})[1].isSelected);
}

TEST(RankFrames, PeopleSetsMustAgree) {
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    auto withPeople = [&](double t, std::vector<Uuid> people) {
        CandidateFrame frame = tagged(still(t), {"stage", "crowd"});
        frame.personIDs = std::move(people);
        return frame;
    };
    // {a} and {a, b} differ, so these stills do not fold even with matching tags.
    EXPECT_TRUE(rankFrames({withPeople(1, {a}), withPeople(2, {a, b})})[1].isSelected);
    // People are compared as sets, so {a, b} and {b, a} fold and exactly one of the two is kept.
    const auto same = rankFrames({withPeople(1, {a, b}), withPeople(2, {b, a})});
    EXPECT_NE(same[0].isSelected, same[1].isSelected);
    // An empty people list on one side does not stop the fold.
    const auto onlyOne = rankFrames({withPeople(1, {}), withPeople(2, {a})});
    EXPECT_NE(onlyOne[0].isSelected, onlyOne[1].isSelected);
}

TEST(RankFrames, StrongerMomentWinsAndTiesKeepTheEarlier) {
    const std::vector<std::string> tags{"stage", "crowd"};
    // Equal moment scores: the later still in time loses, whatever the list order.
    CandidateFrame later = tagged(still(12), tags);
    later.scores.duplicatePenalty = 0.9;
    // The tie is settled by time, not list order: the still at 12 s loses although it comes first
    // in the list, and its existing penalty of 0.9 is left as it is rather than replaced by 0.72.
    const auto tie = rankFrames({later, tagged(still(11), tags)});
    EXPECT_FALSE(tie[0].isSelected);
    EXPECT_DOUBLE_EQ(tie[0].scores.duplicatePenalty, 0.9);
    EXPECT_TRUE(tie[1].isSelected);

    CandidateFrame strong = tagged(still(12), tags);
    strong.lyric = "sung";
    // A lyric raises the later still's moment score, so it wins the fold over the earlier one.
    const auto won = rankFrames({tagged(still(11), tags), strong});
    EXPECT_FALSE(won[0].isSelected);
    EXPECT_TRUE(won[1].isSelected);
}

} // namespace
} // namespace quillmark
