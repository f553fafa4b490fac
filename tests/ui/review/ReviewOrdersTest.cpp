/*
 * Pins the sorting and neighbour rules of the review lists with table-driven cases: the hero tab
 * order of stills, the stable time order of stills and clips, and the previous and next IDs around
 * an item without wrap-around. Stills are built with every score set to one value and are named by
 * their lyric. A sorted list can then be compared as one concatenated string.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "ui/review/ReviewOrders.h"

namespace quillmark {
namespace {

// NaN feeds the cases where a score or a timestamp is not a number.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A still with every score at `score` (so its overall is `score` clamped),
// named by its lyric.
CandidateFrame still(const char* name, double time, double score, bool hero = false) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.lyric = name;
    frame.timestamp = time;
    frame.isHero = hero;
    frame.scores.sharpness = frame.scores.exposure = frame.scores.faceQuality = score;
    frame.scores.saliency = frame.scores.motion = frame.scores.aesthetic = score;
    frame.scores.eyesOpen = 1;
    return frame;
}

// Joins lyrics with no separator, so short names make an order readable: a, b1, b2, c gives
// "ab1b2c".
std::string names(const std::vector<CandidateFrame>& frames) {
    std::string out;
    for (const CandidateFrame& frame : frames)
        out += frame.lyric;
    return out;
}

TEST(ReviewOrders, HeroTabOrder) {
    struct Case {
        const char* name;
        std::vector<CandidateFrame> in;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a weak hero before every non-hero",
         {still("a", 1, 0.9), still("h", 9, 0.05, true), still("b", 2, 0.5)},
         "hab"},
        {"higher clamped score first among heroes and among the rest",
         {still("a", 1, 0.2, true), still("b", 2, 0.6, true), still("c", 3, 0.3), still("d", 4, 0.7)},
         "badc"},
        {"scores clamped to 1 tie and go by time",
         {still("late", 8, 3.0), still("early", 2, 1.5)},
         "earlylate"},
        {"scores clamped to 0 tie and go by time",
         {still("late", 8, -2.0), still("early", 2, -0.5)},
         "earlylate"},
        {"a score that is not a number counts as 0",
         {still("n", 1, nan), still("z", 5, 0.0), still("p", 9, 0.1)},
         "pnz"},
        {"equal in all keeps the incoming order",
         {still("x", 4, 0.5), still("y", 4, 0.5), still("w", 4, 0.5)},
         "xyw"},
        {"a time that is not a number goes after the others",
         {still("n", nan, 0.5), still("b", 7, 0.5), still("a", 3, 0.5)},
         "abn"},
    };
    for (const Case& c : cases) {
        // Each case sorts a copy, so the table is left unchanged.
        std::vector<CandidateFrame> frames = c.in;
        sortStillsForHeroTab(frames);
        EXPECT_EQ(names(frames), c.expected) << c.name;
    }
}

TEST(ReviewOrders, TimeOrderIsStable) {
    std::vector<CandidateFrame> frames = {still("c", 5, 0), still("a", 1, 0), still("b1", 3, 0),
                                          still("b2", 3, 0)};
    // b1 and b2 share time 3 and keep their incoming order.
    sortByTime(frames);
    EXPECT_EQ(names(frames), "ab1b2c");

    std::vector<MotionCandidate> clips(3);
    clips[0].start = 4, clips[0].filePath = "second";
    clips[1].start = 1, clips[1].filePath = "first";
    clips[2].start = 4, clips[2].filePath = "third";
    // The clips "second" and "third" share start 4 and keep their incoming order, after "first" at
    // 1.
    sortByTime(clips);
    EXPECT_EQ(clipFilePaths(clips), (std::vector<std::string>{"first", "second", "third"}));
}

// The first item has no previous and the last no next. An ID that is not in the list, a one-item
// list and an empty list all give two empty neighbours.
TEST(ReviewOrders, NeighbourIDsWithoutWrapAround) {
    const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
    const std::vector<Uuid> list = {a, b, c};
    struct Case {
        Uuid id;
        std::vector<Uuid> list;
        Neighbours expected;
    };
    const std::vector<Case> cases = {
        {a, list, {std::nullopt, b}}, {b, list, {a, c}}, {c, list, {b, std::nullopt}},
        {Uuid::random(), list, {}},   {a, {a}, {}},      {a, {}, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(neighbourIDs(cases[i].id, cases[i].list), cases[i].expected) << "case " << i;
}

} // namespace
} // namespace quillmark
