/*
 * Checks how ChipFlow places chips in rows. Chips go left to right, with the spacing given at
 * construction between chips and between rows, and wrap when the next chip would pass the offered
 * width. The result holds each chip's origin and an overall size. Its height is the row heights
 * plus the gaps. Its width is the offered width, or the widest row when that is wider or when no
 * usable width is offered.
 */
#include "social/ChipFlow.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmark {
namespace {

using ::testing::ElementsAre;

// Gives sizes of one height, 24 unless told otherwise, so each test states only widths.
std::vector<QSizeF> chips(const std::vector<double>& widths, double height = 24) {
    std::vector<QSizeF> sizes;
    for (double width : widths)
        sizes.emplace_back(width, height);
    return sizes;
}

TEST(ChipFlowArrange, WrapsWhenTheNextChipWouldPassTheWidth) {
    const ChipFlow flow{8};
    // 50 + 8 + 42 ends exactly at 100: one row.
    auto fits = flow.arrange(chips({50, 42}), 100);
    EXPECT_THAT(fits.origins, ElementsAre(QPointF(0, 0), QPointF(58, 0)));
    EXPECT_EQ(fits.size, QSizeF(100, 24));
    // One point more: two rows, 8 apart.
    auto wraps = flow.arrange(chips({50, 43}), 100);
    // The second row starts at 24 + 8 = 32, and the total height is 24 + 8 + 24 = 56.
    EXPECT_THAT(wraps.origins, ElementsAre(QPointF(0, 0), QPointF(0, 32)));
    EXPECT_EQ(wraps.size, QSizeF(100, 56));
}

TEST(ChipFlowArrange, RowsAreAsHighAsTheirTallestChip) {
    const ChipFlow flow{8};
    const auto arranged = flow.arrange({QSizeF(40, 20), QSizeF(40, 30), QSizeF(40, 20)}, 100);
    // The third chip would end at 48 + 40 + 8 + 40 = 136, so it wraps. Row one is as tall as its
    // 30-high chip, so row two starts at 30 + 8 = 38 and the total height is 38 + 20 = 58.
    EXPECT_THAT(arranged.origins, ElementsAre(QPointF(0, 0), QPointF(48, 0), QPointF(0, 38)));
    EXPECT_EQ(arranged.size.height(), 58);
}

TEST(ChipFlowArrange, NoChipsNoHeight) {
    const ChipFlow flow{8};
    EXPECT_EQ(flow.arrange({}, 600).size, QSizeF(600, 0));
    EXPECT_EQ(flow.arrange({}, 0).size, QSizeF(0, 0));
}

TEST(ChipFlowArrange, WithoutAWidthRowsWrapAt720) {
    const ChipFlow flow{8};
    // A zero, sub-point or negative width falls back to 720. Here 400 + 8 + 300 = 708 fits, while
    // the 100-wide chip would end at 816 and wraps.
    for (double offered : {0.0, 1.0, 0.5, -3.0}) {
        const auto arranged = flow.arrange(chips({400, 300, 100}), offered);
        EXPECT_THAT(arranged.origins, ElementsAre(QPointF(0, 0), QPointF(408, 0), QPointF(0, 32))) << offered;
        // As wide as the widest row.
        EXPECT_EQ(arranged.size.width(), 708) << offered;
    }
}

TEST(ChipFlowArrange, AChipWiderThanTheRowStandsAlone) {
    const ChipFlow flow{8};
    const auto arranged = flow.arrange(chips({30, 150, 30}), 100);
    // The 150-wide chip takes a row of its own. The reported width grows past the offered 100 to
    // 150, and the height is three rows: 3 × 24 + 2 × 8 = 88.
    EXPECT_THAT(arranged.origins, ElementsAre(QPointF(0, 0), QPointF(0, 32), QPointF(0, 64)));
    EXPECT_EQ(arranged.size, QSizeF(150, 88));
    // A short last row still reports the offered width.
    EXPECT_EQ(flow.arrange(chips({30}), 600).size, QSizeF(600, 24));
}

} // namespace
} // namespace quillmark
