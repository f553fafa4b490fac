/*
 * Checks that gridRangeSelection returns every id from the anchor to the clicked card inclusive,
 * in either direction. It falls back to the clicked id alone when there is no anchor, when either
 * id is missing from the grid, or when the grid is empty.
 */
#include "app/actions/GridRangeSelection.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(GridRangeSelection, RangesFromTheAnchorInEitherDirectionOrOnlyTheClickedCard) {
    std::vector<Uuid> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(Uuid::random());
    const Uuid stranger = Uuid::random();
    struct Case {
        const char* name;
        std::optional<Uuid> anchor;
        Uuid clicked;
        std::set<Uuid> expected;
    };
    const std::vector<Case> cases = {
        {"no anchor", std::nullopt, ids[3], {ids[3]}},
        {"forward", ids[1], ids[3], {ids[1], ids[2], ids[3]}},
        {"backward", ids[4], ids[2], {ids[2], ids[3], ids[4]}},
        {"anchor clicked again", ids[2], ids[2], {ids[2]}},
        {"whole grid", ids[0], ids[4], {ids.begin(), ids.end()}},
        {"anchor not in the grid", stranger, ids[1], {ids[1]}},
        {"clicked not in the grid", ids[1], stranger, {stranger}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridRangeSelection(c.anchor, c.clicked, ids), c.expected) << c.name;
    // Even with an empty grid the clicked id is returned, though it is not in the grid.
    EXPECT_EQ(gridRangeSelection(ids[0], ids[1], {}), std::set{ids[1]}) << "empty grid";
}

} // namespace
} // namespace quillmark
