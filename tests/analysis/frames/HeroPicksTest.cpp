/*
 * Tests hero selection over candidate stills: fillSpacedPicks appends candidates spaced far enough
 * from already picked ids, pickHeroIDs ranks and picks up to a count, selectHeroFrames marks
 * heroes in the returned frames in input order, and timeOrder gives indices sorted by time.
 * index() builds the id lookup through which fillSpacedPicks reads the frames already picked.
 */
#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/frames/HeroPicks.h"
#include "analysis/frames/RankingFixtures.h"

namespace quillmark {
namespace {

using test::still;

// emplace keeps the first frame when two share an id.
std::unordered_map<Uuid, CandidateFrame> index(const std::vector<CandidateFrame>& frames) {
    std::unordered_map<Uuid, CandidateFrame> byID;
    for (const auto& frame : frames)
        byID.emplace(frame.id, frame);
    return byID;
}

TEST(FillSpacedPicks, SpacingWithoutDuplicateGroups) {
    const CandidateFrame picked = still(10.75);
    struct Case {
        double time;
        bool accepted;
    };
    // Each candidate is tried alone against one pick at 10.75 s with room for five ids, so only
    // its spacing decides.
    for (const Case c :
         {Case{10.5, false}, Case{11.25, false}, Case{11.5, true}, Case{10.25, true}, Case{11.75, true}}) {
        const CandidateFrame candidate = still(c.time);
        std::vector<Uuid> ids{picked.id};
        fillSpacedPicks({candidate}, ids, 5, index({picked, candidate}));
        EXPECT_EQ(ids.size() == 2, c.accepted) << c.time;
    }
}

TEST(FillSpacedPicks, DuplicateGroupsDecideTheSpacing) {
    CandidateFrame first = still(10);
    first.duplicateGroup = 1;
    CandidateFrame sameGroup = still(11);
    sameGroup.duplicateGroup = 1;
    CandidateFrame otherGroup = still(10.1);
    otherGroup.duplicateGroup = 2;
    CandidateFrame farSameGroup = still(11.25);
    farSameGroup.duplicateGroup = 1;
    const auto byID = index({first, sameGroup, otherGroup, farSameGroup});

    std::vector<Uuid> ids{first.id};
    // The same-group still 1 s away is refused, the other group's still only 0.1 s away is taken,
    // and the same-group still 1.25 s away is taken.
    fillSpacedPicks({sameGroup, otherGroup, farSameGroup}, ids, 10, byID);
    EXPECT_EQ(ids, (std::vector<Uuid>{first.id, otherGroup.id, farSameGroup.id}));

    // The limit stops the fill; an unknown picked id is ignored.
    std::vector<Uuid> limited{Uuid::random()};
    // The random id is not in byID, and a limit of 2 allows only one more id.
    fillSpacedPicks({sameGroup, otherGroup}, limited, 2, byID);
    EXPECT_EQ(limited.size(), 2u);
}

TEST(PickHeroIDs, AnchorsThenRankingOrder) {
    CandidateFrame moment = still(5);
    moment.lyric = "the chorus";
    moment.audioEnergy = 0.8;
    CandidateFrame face = still(20);
    face.scores.faceQuality = 0.7;
    face.scores.eyesOpen = 0.9;
    CandidateFrame wide = still(35);
    wide.scores.saliency = 0.95;
    // A plain still with nothing special to rank it.
    CandidateFrame plain = still(50, 0.2);
    const std::vector<CandidateFrame> frames{plain, wide, face, moment};

    // The face still is the strongest moment here (open-eyed face bonus).
    const auto ids = pickHeroIDs(frames, 3);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], face.id);
    EXPECT_EQ(ids[1], wide.id);
    EXPECT_EQ(ids[2], moment.id);
    // A count above the number of stills returns each still once; zero or no stills give nothing.
    EXPECT_EQ(pickHeroIDs(frames, 10).size(), 4u);
    EXPECT_TRUE(pickHeroIDs(frames, 0).empty());
    EXPECT_TRUE(pickHeroIDs({}, 3).empty());
}

TEST(PickHeroIDs, NeverMoreThanCountNorRepeats) {
    std::vector<CandidateFrame> frames;
    // Thirty stills 0.3 s apart, with slowly rising scores.
    for (int i = 0; i < 30; ++i)
        frames.push_back(still(i * 0.3, 0.3 + 0.01 * i));
    for (int count : {1, 2, 3, 7, 30, 50}) {
        const auto ids = pickHeroIDs(frames, count);
        // For every count, at most count ids and no id twice.
        EXPECT_LE(static_cast<int>(ids.size()), count);
        EXPECT_EQ(std::set<Uuid>(ids.begin(), ids.end()).size(), ids.size());
    }
    // Crowded stills: the spaced passes are short, the final fill tops up.
    EXPECT_EQ(pickHeroIDs(frames, 30).size(), 30u);
}

TEST(PickHeroIDs, WashedOutStillsGiveNoHeroes) {
    std::vector<CandidateFrame> frames;
    for (int i = 0; i < 5; ++i) {
        CandidateFrame frame = still(i * 3.0);
        // Bright but badly exposed stills are not eligible at all.
        frame.scores.lumaMean = 0.9;
        frame.scores.exposure = 0.1;
        frames.push_back(frame);
    }
    EXPECT_TRUE(pickHeroIDs(frames, 3).empty());
}

TEST(SelectHeroFrames, HeroesAreSelectedPicks) {
    std::vector<CandidateFrame> frames{still(1), still(5), still(9)};
    // Zero and negative counts make no hero.
    for (int count : {0, -3}) {
        const auto none = selectHeroFrames(frames, count);
        EXPECT_TRUE(std::none_of(none.begin(), none.end(), [](const auto& f) { return f.isHero; }));
    }
    const auto two = selectHeroFrames(frames, 2);
    EXPECT_EQ(std::count_if(two.begin(), two.end(), [](const auto& f) { return f.isHero; }), 2);
    EXPECT_EQ(two[0].id, frames[0].id); // order kept

    // A still that lost a duplicate fold may be an anchor but is no hero.
    CandidateFrame winner = test::tagged(still(10), {"stage", "crowd"});
    winner.lyric = "sung";
    CandidateFrame loser = test::tagged(still(11), {"stage", "crowd"});
    loser.scores.faceQuality = 0.7;
    loser.scores.eyesOpen = 0.9;
    winner.scores.faceQuality = 0.7;
    winner.scores.eyesOpen = 0.9;
    winner.personIDs = loser.personIDs = {Uuid::random()};
    const auto folded = selectHeroFrames({winner, loser}, 2);
    EXPECT_TRUE(folded[0].isHero);
    EXPECT_FALSE(folded[1].isSelected);
    EXPECT_FALSE(folded[1].isHero);
}

TEST(TimeOrder, StableByTimestamp) {
    // The two 3 s stills keep their input order, index 0 before index 2.
    EXPECT_EQ(timeOrder({still(3), still(1), still(3), still(0)}), (std::vector<std::size_t>{3, 1, 0, 2}));
}

} // namespace
} // namespace quillmark
