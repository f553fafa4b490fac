/*
 * Checks the crop geometry behind the inspector preview, plus the key that decides when that
 * preview is rebuilt. A CropFrame built from still size and crop aspect fixes the widest and
 * narrowest window. Windows are fractions of the still, and zoom, reframe and resize produce new
 * ones. clamp pulls a window back inside the frame's limits. The preview key must change only with
 * whole-percent strength steps and with the inputs the picture depends on.
 */
#include <gtest/gtest.h>

#include "ui/sheets/InspectorCropGeometry.h"
#include "ui/sheets/InspectorPreviewKey.h"

namespace quillmark {
namespace {

using namespace CropGeometry;

// Compares all four fields to 1e-9, since the windows come from floating-point division.
void expectWindow(const FrameCropWindow& actual, const FrameCropWindow& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

// The expected minimums are 12 % of the widest width, e.g. 0.5625 × 0.12 = 0.0675. For 4:3,
// 0.421875 × 0.12 = 0.050625 is under 0.06, so 0.06 is expected.
TEST(InspectorCropGeometry, WidestAndMinimumWindows) {
    struct Case {
        int width, height;
        double aspect, widestWidth, widestHeight, minimum;
    };
    const Case cases[] = {
        {1920, 1080, 1.0, 0.5625, 1.0, 0.0675},    // 16:9 with 1:1
        {1440, 1080, 0.5625, 0.421875, 1.0, 0.06}, // 4:3 with 9:16: the 0.06 floor wins
        {1080, 1920, 1.0, 1.0, 0.5625, 0.12},      // upright still, square crop
        {0, 0, 0.8, 0.8, 1.0, 0.096},              // sides below 1 px count as 1
    };
    for (const Case& c : cases) {
        const CropFrame frame = cropFrame(c.width, c.height, c.aspect);
        EXPECT_NEAR(frame.widestWidth(), c.widestWidth, 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(frame.widestHeight(), c.widestHeight, 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(frame.minimumWidth(), c.minimum, 1e-9) << c.width << "x" << c.height;
    }
}

TEST(InspectorCropGeometry, ZoomingInStopsAtTheMinimumAndOutAtTheWidest) {
    const CropFrame wide = cropFrame(1920, 1080, 1.0);
    // orUnit turns the empty window into the whole still, and clamp centres the widest 1:1 window
    // in it: (1 − 0.5625) / 2 = 0.21875.
    FrameCropWindow window = clamp(wide, orUnit({}));
    expectWindow(window, {0.21875, 0.0, 0.5625, 1.0});
    // Sixty steps of 1.08 shrink the width about a hundredfold, far below the minimum, so only the
    // clamp can stop it there.
    for (int step = 0; step < 60; ++step)
        window = clamp(wide, zoom(wide, window, *wheelFactor(1.0)));
    EXPECT_NEAR(window.width, 0.0675, 1e-9);
    // The centre stays at 0.5 while zooming in, so the shrinking happens about the middle.
    EXPECT_NEAR(window.x + window.width / 2, 0.5, 1e-9);

    const CropFrame fourThree = cropFrame(1440, 1080, 0.5625);
    FrameCropWindow out = clamp(fourThree, {0.4, 0.4, 0.1, 0.2});
    // Sixty steps of 0.92 grow the window far past the still, so the result is the widest window,
    // full height.
    for (int step = 0; step < 60; ++step)
        out = clamp(fourThree, zoom(fourThree, out, *wheelFactor(-1.0)));
    EXPECT_NEAR(out.width, 0.421875, 1e-9);
    EXPECT_NEAR(out.height, 1.0, 1e-9);

    // A pinch of -0.97 counts as the 0.05 floor: twenty times wider, then limited.
    const FrameCropWindow pinched = zoom(wide, {0.45, 0.45, 0.1, 0.1 * 1920.0 / 1080.0}, 1.0 - 0.97);
    EXPECT_NEAR(pinched.width, 0.5625, 1e-9);
}

TEST(InspectorCropGeometry, EdgesAreKeptInsideTheStill) {
    const CropFrame square = cropFrame(1000, 1000, 1.0);
    // Zooming out from the left edge keeps the edge at 0.
    const FrameCropWindow grown = clamp(square, zoom(square, {0.0, 0.3, 0.2, 0.2}, 0.5));
    expectWindow(grown, {0.0, 0.2, 0.4, 0.4});
    // Zooming in shrinks about the centre, away from the edge.
    const FrameCropWindow shrunk = clamp(square, zoom(square, {0.0, 0.3, 0.4, 0.4}, 2.0));
    expectWindow(shrunk, {0.1, 0.4, 0.2, 0.2});
    // A reframing drag past the corner stops at it; the picture follows the pointer.
    expectWindow(reframe(square, {0.2, 0.2, 0.4, 0.4}, 1000, 1000, 400, 400), {0.0, 0.0, 0.4, 0.4});
    // −(−100) / 400 × 0.4 = +0.1, so x goes from 0.2 to 0.3: the window moves against the pointer.
    expectWindow(reframe(square, {0.2, 0.2, 0.4, 0.4}, -100, 0, 400, 400), {0.3, 0.2, 0.4, 0.4});
}

TEST(InspectorCropGeometry, ACornerDragKeepsTheOppositeCorner) {
    const CropFrame square = cropFrame(1000, 1000, 1.0);
    const FrameCropWindow base{0.4, 0.4, 0.3, 0.3};
    // Top left dragged left by the canvas width: twice as wide, bottom right fixed.
    expectWindow(resize(square, base, 0, -400, 400), {0.1, 0.1, 0.6, 0.6});
    // Corner 3 keeps x and y: 1 + 200 / 400 = 1.5, so 0.3 becomes 0.45.
    expectWindow(resize(square, base, 3, 200, 400), {0.4, 0.4, 0.45, 0.45});
    // Corner 1 keeps x and the far y edge 0.7: y = 0.7 − 0.45 = 0.25.
    expectWindow(resize(square, base, 1, 200, 400), {0.4, 0.25, 0.45, 0.45});
    // Corner 2 keeps the far x edge and y, and shrinks by 1 − 0.5: width 0.15, x = 0.7 − 0.15.
    expectWindow(resize(square, base, 2, 200, 400), {0.55, 0.4, 0.15, 0.15});
}

TEST(InspectorCropGeometry, WheelStepsAndCanvasSizes) {
    // Small wheel deltas give no step; larger ones give a fixed 1.08 in or 0.92 out, whatever
    // their size.
    EXPECT_FALSE(wheelFactor(0.05).has_value());
    EXPECT_FALSE(wheelFactor(-0.1).has_value());
    EXPECT_EQ(wheelFactor(0.2), 1.08);
    EXPECT_EQ(wheelFactor(-12.0), 0.92);

    // The canvas fits the aspect inside the bounds: 600 × 0.8 = 480 wide, or 800 / 2 = 400 high.
    EXPECT_EQ(canvasSize(800, 600, 0.8), (CanvasSize{480, 600}));
    EXPECT_EQ(canvasSize(800, 600, 2.0), (CanvasSize{800, 400}));
    EXPECT_EQ(canvasSize(1, 600, 0.8), (CanvasSize{1, 600}));
    // A window 0.001 wide falls back to the whole still.
    EXPECT_EQ(orUnit({0.3, 0.3, 0.001, 0.5}), (FrameCropWindow{0, 0, 1, 1}));
}

TEST(InspectorPreviewKey, OnlyWholePercentStepsAndWhatThePictureDependsOnChangeIt) {
    CandidateFrame still;
    still.id = Uuid::random();
    ExportOptions options;
    options.stillUpscale = StillUpscale::metalFX;
    const auto keyAt = [&](double strength) {
        ExportOptions at = options;
        at.upscaleIntensity = strength;
        return inspectorPreviewKey(still, at, false, false);
    };
    // Strength counts in whole percents: 0.504 rounds to 50 and 0.506 to 51, while 0.501 and 0.503
    // both give 50.
    EXPECT_NE(keyAt(0.504), keyAt(0.506));
    EXPECT_EQ(keyAt(0.501), keyAt(0.503));
    EXPECT_EQ(keyAt(0.5), still.id.toString() + "-MetalFX-50-false--false-false");

    // The creative choice previews the original, whatever the export engine.
    EXPECT_EQ(inspectorPreviewEngine(options, true), StillUpscale::original);
    const std::string plain = inspectorPreviewKey(still, options, false, false);
    // Each of the two flags and the rescued path must change the key, since each can change the
    // preview picture.
    EXPECT_NE(plain, inspectorPreviewKey(still, options, true, false));
    EXPECT_NE(plain, inspectorPreviewKey(still, options, false, true));
    CandidateFrame rescued = still;
    rescued.rescuedPath = "/tmp/r.png";
    EXPECT_NE(plain, inspectorPreviewKey(rescued, options, false, false));
}

} // namespace
} // namespace quillmark
