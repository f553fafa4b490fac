/*
 * Checks the StillPixels crop arithmetic on a 1920 x 1080 frame. contentRect chooses the area to
 * crop from, either the bar-free area or the whole frame. focusRect gathers the faces to centre
 * on. cropRect fits a fixed-aspect box, or applies a mode or a manual window given as fractions of
 * the frame. cutRect turns a floating rectangle into whole pixels without leaving slivers.
 * Expected rectangles are exact numbers, so every case below can be checked by hand.
 */
#include "stills/pictures/CropGeometry.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quillmark {
namespace {

using namespace StillPixels;

const QSizeF hd{1920, 1080};
const QRectF wholeHd{0, 0, 1920, 1080};

TEST(CropGeometry, FixedRatioBoxesAreCentredOnFacesAndClampedIntoTheContent) {
    struct Case {
        const char* name;
        double aspect;
        std::vector<QRectF> faces;
        QRectF expected;
    };
    // A square box on a height of 1080 is 1080 wide, so centring it at x = 960 gives x = 420. A
    // face centred at 1880 would push the box past 1920, so it is clamped to 1920 - 1080 = 840.
    // The two faces span 800 to 1200 with centre 1000, and the story width 0.5625 * 1080 = 607.5
    // gives x = 1000 - 303.75. For portrait, 0.8 * 1080 = 864 gives x = 528, because the 1 px wide
    // face is not followed.
    const Case cases[] = {
        {"square, no faces: centred", 1.0, {}, {420, 0, 1080, 1080}},
        {"square, face at the left edge: clamped to 0", 1.0, {{0, 400, 100, 120}}, {0, 0, 1080, 1080}},
        {"square, face at the right edge", 1.0, {{1850, 400, 60, 60}}, {840, 0, 1080, 1080}},
        {"story around two faces",
         0.5625,
         {{800, 300, 100, 100}, {1100, 300, 100, 100}},
         {1000 - 303.75, 0, 607.5, 1080}},
        {"portrait ignores faces of 1 px", 0.8, {{10, 10, 1, 300}}, {528, 0, 864, 1080}},
    };
    for (const auto& c : cases) {
        const QRectF content = contentRect(hd, std::nullopt, c.faces);
        const QRectF rect = cropRect(c.aspect, focusRect(c.faces, content), content);
        EXPECT_EQ(rect, c.expected) << c.name;
    }
}

TEST(CropGeometry, ContentUsesTheBarFreeAreaOnlyWhenItHoldsThePicture) {
    const QRectF letterboxed{0, 108, 1920, 864};
    struct Case {
        const char* name;
        std::optional<QRectF> barFree;
        std::vector<QRectF> faces;
        QRectF expected;
    };
    // A face spanning rows 90 to 105 still keeps the letterbox, which starts at row 108, but one
    // spanning rows 10 to 90 brings back the whole frame. The 700 px wide bar-free area covers
    // only about 36 % of the frame, so it is refused.
    const Case cases[] = {
        {"no bars", std::nullopt, {}, wholeHd},
        {"letterbox", letterboxed, {}, letterboxed},
        {"face inside", letterboxed, {{900, 400, 80, 80}}, letterboxed},
        {"face just inside the 4 px margin", letterboxed, {{900, 90, 80, 15}}, letterboxed},
        {"face inside a black band", letterboxed, {{900, 400, 80, 80}, {900, 10, 80, 80}}, wholeHd},
        {"bar-free area under 38 %", QRectF{0, 0, 700, 1080}, {}, wholeHd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contentRect(hd, c.barFree, c.faces), c.expected) << c.name;

    // A 9:16 box inside the letterbox spans its full height.
    EXPECT_EQ(cropRect(0.5625, letterboxed, letterboxed), QRectF(960 - 243, 108, 486, 864));
}

// An aspect of 0 or NaN, or a content only 1 px wide, returns the content rectangle unchanged
// rather than fitting a box.
TEST(CropGeometry, DegenerateAspectsAndContentsGiveTheContent) {
    const QRectF content{10, 20, 300, 200};
    EXPECT_EQ(cropRect(0, content, content), content);
    EXPECT_EQ(cropRect(std::numeric_limits<double>::quiet_NaN(), content, content), content);
    EXPECT_EQ(cropRect(1.0, content, QRectF(5, 5, 1, 400)), QRectF(5, 5, 1, 400));
}

TEST(CropGeometry, ModesAndManualWindows) {
    const QRectF letterboxed{0, 108, 1920, 864};
    struct Case {
        const char* name;
        FrameCropMode mode;
        std::optional<FrameCropWindow> window;
        std::optional<QRectF> barFree;
        QRectF expected;
    };
    // Window fractions scale by 1920 and 1080. For {0.125, 0, 0.25, 0.5} that gives 240, 0, 480,
    // 540. For {0.75, 0.5, 0.5, 0.75} the raw 960 x 810 box is cut back at the frame edge to 480 x
    // 540. A side of 0.001 or 0.002 drops the window, so the mode decides instead: square gives
    // 420, 0, 1080, 1080 and source gives the whole frame.
    const Case cases[] = {
        {"source is the whole picture", FrameCropMode::source, std::nullopt, letterboxed, wholeHd},
        {"auto cuts the bars away", FrameCropMode::autoCrop, std::nullopt, letterboxed, letterboxed},
        {"auto without bars", FrameCropMode::autoCrop, std::nullopt, std::nullopt, wholeHd},
        {"square", FrameCropMode::square, std::nullopt, std::nullopt, {420, 0, 1080, 1080}},
        {"portrait", FrameCropMode::portrait, std::nullopt, std::nullopt, {528, 0, 864, 1080}},
        {"window wins over the mode",
         FrameCropMode::square,
         FrameCropWindow{0.125, 0, 0.25, 0.5},
         letterboxed,
         {240, 0, 480, 540}},
        {"window wins over source",
         FrameCropMode::source,
         FrameCropWindow{0.5, 0.5, 0.25, 0.25},
         std::nullopt,
         {960, 540, 480, 270}},
        {"window cut back to the picture",
         FrameCropMode::square,
         FrameCropWindow{0.75, 0.5, 0.5, 0.75},
         std::nullopt,
         {1440, 540, 480, 540}},
        {"window of width 0.001 is ignored",
         FrameCropMode::square,
         FrameCropWindow{0.1, 0.1, 0.001, 0.5},
         std::nullopt,
         {420, 0, 1080, 1080}},
        {"window of height 0.002 is ignored", FrameCropMode::source, FrameCropWindow{0.1, 0.1, 0.5, 0.002},
         std::nullopt, wholeHd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cropRect(hd, c.mode, c.window, {}, c.barFree), c.expected) << c.name;

    // A window of 5 x 5 px counts but is too small to cut: the whole picture.
    const FrameCropWindow tiny{0.5, 0.5, 5.0 / 1920, 5.0 / 1080};
    // cropRect keeps the 5 x 5 px window as it is, and it is cutRect that replaces the tiny result
    // with the full frame.
    EXPECT_EQ(cutRect(hd, cropRect(hd, FrameCropMode::square, tiny, {}, std::nullopt)),
              QRect(0, 0, 1920, 1080));
}

TEST(CropGeometry, CutsNeverYieldSlivers) {
    struct Case {
        const char* name;
        QRectF rect;
        QRect expected;
    };
    // Edges round outwards. 10.4 becomes 10 and the right edge 110.6 becomes 111, so the width is
    // 101. Likewise 20.6 becomes 20 and 70.7 becomes 71, so the height is 51. A box from -50 to
    // 150 keeps only 0 to 150.
    const Case cases[] = {
        {"inside, made integral outwards", {10.4, 20.6, 100.2, 50.1}, {10, 20, 101, 51}},
        {"cut back to the picture", {-50, -50, 200, 200}, {0, 0, 150, 150}},
        {"5 x 5 px: whole picture", {100, 100, 5, 5}, {0, 0, 1920, 1080}},
        {"outside: whole picture", {3000, 3000, 100, 100}, {0, 0, 1920, 1080}},
        {"not finite: whole picture",
         {std::numeric_limits<double>::quiet_NaN(), 0, 100, 100},
         {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutRect(hd, c.rect), c.expected) << c.name;
}

} // namespace
} // namespace quillmark
