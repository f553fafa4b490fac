/*
 * Tests the local 2× upscaler. The original choice hands back the source unchanged, while the Fast
 * (lanczos) and Studio (metalFX) choices double it. Studio failures become LocalUpscalerError
 * kinds with user-facing messages. The file also pins how a strength value mixes the plain Lanczos
 * resize with an engine result, which result sizes are accepted, and that a 1.01 scale leaves the
 * picture alone.
 */
#include <cmath>
#include <limits>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/scaler/SpatialScaler.h"
#include "stills/upscale/LocalUpscaler.h"
#include "stills/upscale/LocalUpscalerError.h"

namespace quillmark {
namespace {

QImage filled(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Colours vary with position, so a resize or a blend changes pixels in ways a solid fill would not
// show.
QImage gradient(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    return picture;
}

TEST(LocalUpscaler, OriginalReturnsTheSourceItself) {
    const QImage source = gradient(40, 30);
    // An equal cacheKey means the returned QImage shares the source's data rather than holding a
    // copy.
    for (const double strength : {0.0, 0.5, 1.0})
        EXPECT_EQ(LocalUpscaler::upscale(source, StillUpscale::original, strength).cacheKey(),
                  source.cacheKey());
}

TEST(LocalUpscaler, FastAndStudioDoubleTheStill) {
    const QImage source = gradient(151, 100);
    EXPECT_EQ(LocalUpscaler::upscale(source, StillUpscale::lanczos, 1.0).size(), QSize(302, 200));
    // The spatial scaler drops an odd side's last pixel first.
    EXPECT_EQ(LocalUpscaler::upscale(source, StillUpscale::metalFX, 1.0).size(), QSize(300, 200));
}

TEST(LocalUpscaler, StudioWithoutADeviceSaysFastIsStillIncluded) {
    // The device override is set back to true after the check so later tests can use Studio.
    SpatialScaler::setDeviceAvailableForTesting(false);
    try {
        LocalUpscaler::upscale(gradient(100, 80), StillUpscale::metalFX, 1.0);
        ADD_FAILURE() << "no error";
    } catch (const LocalUpscalerError& error) {
        EXPECT_EQ(error.kind(), LocalUpscalerError::Kind::metalFXUnavailable);
        EXPECT_STREQ(error.what(), "Studio 2× is not available on this computer. Fast 2× is still included.");
    }
    SpatialScaler::setDeviceAvailableForTesting(true);
}

TEST(LocalUpscaler, StudioThatCannotScaleCouldNotFinish) {
    try {
        // This frame leads Studio to the couldNotFinish kind rather than to an unavailable device.
        LocalUpscaler::upscale(gradient(3000, 50), StillUpscale::metalFX, 1.0);
        ADD_FAILURE() << "no error";
    } catch (const LocalUpscalerError& error) {
        EXPECT_EQ(error.kind(), LocalUpscalerError::Kind::couldNotFinish);
        EXPECT_STREQ(error.what(),
                     "Studio 2× could not finish this frame. The original was not saved in its place.");
    }
}

TEST(LocalUpscaler, StrengthMixesThePlainResizeIntoTheEngineResult) {
    const QImage source = gradient(200, 100);
    const QImage engine = filled(400, 200, qRgb(250, 10, 120));
    const QImage resize = LocalUpscaler::lanczos(source, 2.0);
    ASSERT_EQ(resize.size(), QSize(400, 200));
    // Strengths at or below zero, NaN and 0.0005 all give exactly the plain resize. Strengths of
    // 0.9995, 1 and above give the engine image itself, so values within these small margins snap
    // to the ends.
    for (const double strength : {0.0, -1.0, 0.0005, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(LocalUpscaler::applyStrength(source, engine, strength), resize) << strength;
    for (const double strength : {1.0, 0.9995, 7.0})
        EXPECT_EQ(LocalUpscaler::applyStrength(source, engine, strength).cacheKey(), engine.cacheKey())
            << strength;

    // At 0.5 each channel is the mean of the resize and engine pixels, give or take one for
    // rounding.
    const QImage half = LocalUpscaler::applyStrength(source, engine, 0.5);
    for (const QPoint p : {QPoint(0, 0), QPoint(399, 199), QPoint(123, 77)}) {
        const QRgb a = resize.pixel(p);
        const QRgb b = engine.pixel(p);
        const QRgb mixed = half.pixel(p);
        EXPECT_NEAR(qRed(mixed), (qRed(a) + qRed(b)) / 2.0, 1.0);
        EXPECT_NEAR(qGreen(mixed), (qGreen(a) + qGreen(b)) / 2.0, 1.0);
        EXPECT_NEAR(qBlue(mixed), (qBlue(a) + qBlue(b)) / 2.0, 1.0);
    }
    // A source already at the result's size is the base itself.
    EXPECT_EQ(LocalUpscaler::blend(engine, engine, 0.3), engine);
}

TEST(LocalUpscaler, ChecksResultSizes) {
    struct Case {
        QSize result;
        QSize source;
        double scale;
        bool accepted;
    };
    // For 1001 × 667 at 2× the target is 2002 × 1334. Results 2 or 4 pixels off per side pass, 5
    // off fails, and the unscaled source fails. A 1 × 1 source passes as 3 × 3 or 4 × 4.
    const Case cases[] = {
        {{2000, 1332}, {1001, 667}, 2.0, true},
        {{2006, 1334}, {1001, 667}, 2.0, true},
        {{1997, 1334}, {1001, 667}, 2.0, false},
        {{2002, 1339}, {1001, 667}, 2.0, false},
        {{1001, 667}, {1001, 667}, 2.0, false},
        {{3, 3}, {1, 1}, 2.0, true},
        {{4, 4}, {1, 1}, 2.0, true},
        {{100, 50}, {100, 50}, 1.0, true},
        {{101, 50}, {100, 50}, 1.01, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalUpscaler::isAcceptableResult(QImage(c.result, QImage::Format_RGB32),
                                                    QImage(c.source, QImage::Format_RGB32), c.scale),
                  c.accepted)
            << c.result.width() << "x" << c.result.height() << " from " << c.source.width() << "x"
            << c.source.height();
}

TEST(LocalUpscaler, LanczosLeavesSmallScalesAlone) {
    const QImage source = gradient(20, 10);
    // At 1.01 the source itself comes back, while 1.5 resizes 20 × 10 to 30 × 15.
    EXPECT_EQ(LocalUpscaler::lanczos(source, 1.01).cacheKey(), source.cacheKey());
    EXPECT_EQ(LocalUpscaler::lanczos(source, 1.5).size(), QSize(30, 15));
}

} // namespace
} // namespace quillmark
