#include <gtest/gtest.h>

#include "analysis/frames/ExpressionMeasures.h"

namespace quillmark {
namespace {

// An eye outline of the given width and height, four points.
LandmarkPoints eye(double width, double height) {
    return {{0.2, 0.5}, {0.2 + width / 2, 0.5 + height}, {0.2 + width, 0.5}, {0.2 + width / 2, 0.5}};
}

// An outer-lip outline whose corners sit at `cornerY` (mouth 0.25 to 0.75
// wide) and whose top and bottom are at 0.875 and 0.5.
LandmarkPoints mouth(double cornerY) {
    return {{0.25, cornerY}, {0.5, 0.875}, {0.75, cornerY}, {0.5, 0.5}};
}

TEST(ExpressionMeasuresTest, EyeOpennessFromOutlineProportions) {
    const LandmarkPoints threePoints{{0, 0}, {0.5, 0.1}, {1, 0}};
    EXPECT_DOUBLE_EQ(eyeOpenness(threePoints, threePoints), 1.0);
    EXPECT_NEAR(eyeOpenness(eye(0.5, 0.07), eye(0.5, 0.07)), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(eyeOpenness(eye(0.5, 0.2), eye(0.5, 0.2)), 1.0); // limited
    EXPECT_NEAR(eyeOpenness(eye(0.5, 0.07), eye(0.5, 0.2)), 0.75, 1e-12);
    EXPECT_DOUBLE_EQ(eyeOpenness(eye(0.001, 0.2), eye(0.0005, 0.2)), 1.0); // no width counts as open
    EXPECT_DOUBLE_EQ(eyeOpenness(eye(0.5, 0), eye(0.5, 0)), 0.0);          // shut
    EXPECT_DOUBLE_EQ(eyeOpenness({}, {}), 1.0);
}

TEST(ExpressionMeasuresTest, SmileLiftIsHowFarTheCornersSitAboveTheMouthMiddle) {
    EXPECT_NEAR(*smileLiftMeasure({{0.2, mouth(0.75)}}), 0.0625, 1e-12);
    EXPECT_NEAR(*smileLiftMeasure({{0.2, mouth(0.625)}}), -0.0625, 1e-12);
}

TEST(ExpressionMeasuresTest, OnlyFacesNearTheLargestCount) {
    // 0.125 < 0.6 × 0.25: the small smiling face is left out.
    EXPECT_NEAR(*smileLiftMeasure({{0.25, mouth(0.625)}, {0.125, mouth(0.75)}}), -0.0625, 1e-12);
    // 0.15 ≥ 0.6 × 0.25: both count and the larger lift wins.
    EXPECT_NEAR(*smileLiftMeasure({{0.25, mouth(0.625)}, {0.15, mouth(0.75)}}), 0.0625, 1e-12);
}

TEST(ExpressionMeasuresTest, NoUsableMouthGivesNone) {
    const LandmarkPoints narrow{{0.5, 0.5}, {0.515, 0.6}, {0.53, 0.5}, {0.515, 0.4}};
    const LandmarkPoints threePoints{{0.2, 0.5}, {0.5, 0.6}, {0.8, 0.5}};
    EXPECT_FALSE(smileLiftMeasure({{0.2, narrow}}));
    EXPECT_FALSE(smileLiftMeasure({{0.2, threePoints}}));
    EXPECT_FALSE(smileLiftMeasure({}));
    EXPECT_FALSE(smileLiftMeasure({{0.0, mouth(0.75)}})); // largest area 0
}

TEST(ExpressionMeasuresTest, TiedCornersTakeTheFirstPoint) {
    // Two points share the smallest x; the first (y 0.8) is the corner.
    const LandmarkPoints lips{{0.2, 0.8}, {0.2, 0.4}, {0.5, 0.9}, {0.8, 0.6}, {0.5, 0.3}};
    EXPECT_NEAR(*smileLiftMeasure({{0.1, lips}}), (0.8 + 0.6) / 2 - (0.3 + 0.9) / 2, 1e-12);
}

} // namespace
} // namespace quillmark
