// The naming canvas's geometry: letterboxing, pointer positions as picture
// fractions (bottom-left origin), the face under a click and the box of a drag.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/sheets/NamingCanvasGeometry.h"

namespace quillmark {
namespace {

using naming::pictureRect;

// A face with the given box in bottom-left fractions and a one-element print.
LocalMediaTagger::DetectedFace face(double x, double y, double width, double height) {
    return {vision::NormalizedRect{x, y, width, height}, {1}};
}

TEST(NamingGeometry, PictureIsLetterboxedAndCentred) {
    struct Case {
        QSizeF canvas, picture;
        QRectF expected;
    };
    const std::vector<Case> cases{
        {{800, 600}, {1600, 900}, {0, 75, 800, 450}},  // wide picture: bands above and below
        {{800, 600}, {600, 1200}, {250, 0, 300, 600}}, // tall picture: bands left and right
        {{800, 600}, {400, 300}, {0, 0, 800, 600}},    // same shape, scaled up
        {{0, 0}, {0, 0}, {0, 0, 1, 1}},                // sizes floored at 1
    };
    for (const auto& [canvas, picture, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(canvas.width()) + "x" + testing::PrintToString(picture.width()));
        EXPECT_EQ(pictureRect(canvas, picture), expected);
    }
}

TEST(NamingGeometry, PointsBecomeBottomLeftFractions) {
    const QRectF picture(100, 50, 400, 200);
    struct Case {
        QPointF point;
        bool clamped;
        std::optional<QPointF> expected;
    };
    const std::vector<Case> cases{
        {{100, 250}, false, QPointF(0, 0)}, // bottom-left corner
        {{500, 50}, false, QPointF(1, 1)},  // top-right corner
        {{300, 100}, false, QPointF(0.5, 0.75)},
        {{99.5, 150}, false, QPointF(0, 0.5)}, // the 1-pt rim counts, held to the edge
        {{98, 150}, false, std::nullopt},      // beyond the rim
        {{900, 400}, true, QPointF(1, 0)},     // clamped far outside
    };
    for (const auto& [point, clamped, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(point.x()) + "," + testing::PrintToString(point.y()));
        const auto at = naming::normalizedPoint(point, picture, clamped);
        ASSERT_EQ(at.has_value(), expected.has_value());
        if (expected) {
            EXPECT_DOUBLE_EQ(at->x(), expected->x());
            EXPECT_DOUBLE_EQ(at->y(), expected->y());
        }
    }
    // Even clamped, no point comes from a picture only 1 wide.
    EXPECT_FALSE(naming::normalizedPoint({0, 0}, QRectF(0, 0, 1, 300), true));
}

TEST(NamingGeometry, ClickFindsTheSmallestFaceWithinItsMargin) {
    // A 1000 × 1000 picture at the origin: a point's fraction is its
    // position / 1000, y counted from the bottom.
    const QRectF picture(0, 0, 1000, 1000);
    // Faces 2 and 3 are identical, to test which index a tie returns.
    const std::vector faces{face(0.1, 0.1, 0.4, 0.4), face(0.2, 0.2, 0.1, 0.1), face(0.6, 0.6, 0.2, 0.2),
                            face(0.6, 0.6, 0.2, 0.2)};
    struct Case {
        std::string what;
        QPointF point;
        std::optional<int> expected;
    };
    const std::vector<Case> cases{
        {"inside both boxes, the smaller wins", {250, 750}, 1},
        {"inside only the large box", {450, 550}, 0},
        {"two equal boxes, the earlier wins", {700, 300}, 2},
        {"1.1 % left of a box", {589, 300}, 2},
        {"1.3 % left of a box", {587, 300}, std::nullopt},
        {"empty part of the picture", {950, 50}, std::nullopt},
        {"off the picture", {-5, 500}, std::nullopt},
    };
    for (const auto& [what, point, expected] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(naming::faceIndexAt(point, picture, faces), expected);
    }
    // With no faces, even a point inside where a face would be gives none.
    EXPECT_EQ(naming::faceIndexAt({250, 750}, picture, {}), std::nullopt);
}

TEST(NamingGeometry, DragsMakeBoxesAndShortOnesAreClicks) {
    EXPECT_TRUE(naming::isClick({100, 100}, {105, 100}));
    // Each axis is checked on its own: (3, 4.9) is about 5.7 points straight, yet still a click.
    // Six on either axis is a drag.
    EXPECT_TRUE(naming::isClick({100, 100}, {103, 104.9}));
    EXPECT_FALSE(naming::isClick({100, 100}, {106, 100}));
    EXPECT_FALSE(naming::isClick({100, 100}, {100, 94}));

    // A picture letterboxed at 100 … 500 across, 0 … 400 down.
    const QRectF picture(100, 0, 400, 400);
    struct Case {
        std::string what;
        QPointF start, end;
        std::optional<vision::NormalizedRect> expected;
    };
    const std::vector<Case> cases{
        {"drawn up and left", {300, 200}, {200, 100}, vision::NormalizedRect{0.25, 0.5, 0.25, 0.25}},
        {"ends far outside, stops at the edge",
         {300, 200},
         {900, 900},
         vision::NormalizedRect{0.5, 0, 0.5, 0.5}},
        {"starts in the margin", {50, 200}, {300, 300}, std::nullopt},
        {"2 % wide", {300, 200}, {308, 300}, std::nullopt},
        {"2 % high", {300, 200}, {400, 208}, std::nullopt},
    };
    for (const auto& [what, start, end, expected] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(naming::dragBox(start, end, picture), expected);
    }
}

TEST(NamingGeometry, BoxesDrawFromTheTopLeftAndSaveNeedsANameAndAFace) {
    const QRectF picture(10, 20, 200, 100);
    // left = 10 + 0.25 × 200 = 60, top = 20 + (1 − 0.5 − 0.25) × 100 = 45, size 100 × 25.
    EXPECT_EQ(naming::boxRect({0.25, 0.5, 0.5, 0.25}, picture), QRectF(60, 45, 100, 25));
    // A zero-sized box still draws at least 1 × 1.
    EXPECT_EQ(naming::boxRect({0.5, 0.5, 0, 0}, picture).size(), QSizeF(1, 1));

    const vision::NormalizedRect box{0.1, 0.1, 0.2, 0.2};
    EXPECT_TRUE(naming::canSave(" Ana ", 0, std::nullopt));
    EXPECT_TRUE(naming::canSave("Ana", std::nullopt, box));
    EXPECT_FALSE(naming::canSave(" \n\t", 0, box));
    EXPECT_FALSE(naming::canSave("Ana", std::nullopt, std::nullopt));
    // A drawn box too narrow to keep can't be saved, even with a name.
    EXPECT_FALSE(naming::canSave("Ana", std::nullopt, vision::NormalizedRect{0.1, 0.1, 0.02, 0.2}));
}

} // namespace
} // namespace quillmark
