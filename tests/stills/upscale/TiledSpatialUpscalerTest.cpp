/*
 * Tests the plan that cuts an axis into cores with context, and the tiled upscaler that runs a
 * spatial scaler over each tile and places only the cores. Scalers come from a factory that
 * records the size key of each one it makes, so tests see how many scalers were built and which
 * one the engine keeps cached. The cases cover the sizes the engine accepts, exact placement of
 * cores, reuse of scalers, stopping between tiles, no device, and one run with the real scaler.
 */
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/scaler/SpatialScaler.h"
#include "stills/upscale/SpatialTilePlan.h"
#include "stills/upscale/TiledSpatialUpscaler.h"

namespace quillmark {
namespace {

using SpatialTilePlan::Span;

// Doubles by repeating pixels, so a tiled result must equal the whole
// picture doubled the same way exactly when every core lands in its place.
class NearestScaler final : public SpatialScaler {
  public:
    explicit NearestScaler(const SpatialScalerSizes& sizes) : SpatialScaler(sizes) {}
    // Fast transformation repeats pixels, so a tile doubled alone holds the same pixels as its
    // part of the whole picture doubled.
    QImage scale(const QImage& input) const override {
        return input.scaled(sizes().outputWidth, sizes().outputHeight, Qt::IgnoreAspectRatio,
                            Qt::FastTransformation);
    }
};

// The mutex lets the factory record from whichever thread the engine calls it on.
struct ScalerLog {
    std::mutex lock;
    std::vector<std::string> made;
};

// The factory holds the log by reference, so the log must outlive the engine it is given to.
TiledSpatialUpscaler::ScalerFactory nearestFactory(ScalerLog& log) {
    return [&log](const SpatialScalerSizes& sizes) {
        const std::lock_guard guard(log.lock);
        log.made.push_back(TiledSpatialUpscaler::sizeKey(sizes));
        return std::make_shared<NearestScaler>(sizes);
    };
}

// Values change from pixel to pixel along both axes, so a core placed one pixel off changes the
// compared result.
QImage pattern(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, ((x ^ y) * 3) % 256));
    return picture;
}

TEST(SpatialTilePlan, CutsAnAxisIntoCoresWithContext) {
    struct Case {
        int length;
        std::vector<Span> spans;
    };
    // Read from the cases: lengths 0 and 1 give nothing; an odd length drops its last pixel (1001
    // gives 1000); up to 2048 is one span; a longer axis gets cores of 1920 with 64 pixels of
    // context on inner sides; context after is capped by what is left, so 3842 gives the middle
    // span only 2.
    const std::vector<Case> cases = {
        {0, {}},
        {1, {}},
        {2, {{0, 2, 0, 0}}},
        {1001, {{0, 1000, 0, 0}}},
        {2048, {{0, 2048, 0, 0}}},
        {2049, {{0, 2048, 0, 0}}},
        {2050, {{0, 1920, 0, 64}, {1920, 130, 64, 0}}},
        {3000, {{0, 1920, 0, 64}, {1920, 1080, 64, 0}}},
        {4096, {{0, 1920, 0, 64}, {1920, 1920, 64, 64}, {3840, 256, 64, 0}}},
        {3842, {{0, 1920, 0, 64}, {1920, 1920, 64, 2}, {3840, 2, 64, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpatialTilePlan::spans(c.length), c.spans) << "length " << c.length;
}

TEST(TiledSpatialUpscaler, GivesTheSizesOfTheEngine) {
    struct Case {
        int width;
        int height;
        double scale;
        std::optional<QSize> result;
    };
    // Read from the cases: scale 1.0 gives nothing, odd sides are trimmed to even before scaling
    // (1001×667 gives 2000×1332), 1.5 works on one tile but not on a 3000-pixel axis that needs
    // tiling, and a side under 64 (63, 1, 50) is refused while 64 is taken.
    const Case cases[] = {
        {1000, 800, 1.0, std::nullopt},      {1000, 800, 2.0, QSize(2000, 1600)},
        {1001, 667, 2.0, QSize(2000, 1332)}, {1000, 1000, 1.5, QSize(1500, 1500)},
        {2048, 64, 2.0, QSize(4096, 128)},   {2050, 100, 2.0, QSize(4100, 200)},
        {3000, 3000, 1.5, std::nullopt},     {3000, 50, 2.0, std::nullopt},
        {63, 200, 2.0, std::nullopt},        {1, 200, 2.0, std::nullopt},
    };
    for (const Case& c : cases) {
        ScalerLog log;
        TiledSpatialUpscaler engine(nearestFactory(log));
        const std::optional<QImage> result = engine.upscale(pattern(c.width, c.height), c.scale);
        ASSERT_EQ(result.has_value(), c.result.has_value())
            << c.width << "x" << c.height << " at " << c.scale;
        if (result) {
            EXPECT_EQ(result->size(), *c.result) << c.width << "x" << c.height << " at " << c.scale;
        }
    }
}

TEST(TiledSpatialUpscaler, TilesPlaceOnlyTheirCoresAndShareScalersOfOneSize) {
    ScalerLog log;
    TiledSpatialUpscaler engine(nearestFactory(log));
    // A width of 4100 splits into cores of 1920, 1920 and 260, read with 64 columns of context
    // after, on both sides and before, giving tiles 1984, 2048 and 324 wide.
    const QImage picture = pattern(4100, 300);
    const std::optional<QImage> result = engine.upscale(picture, 2.0);
    ASSERT_TRUE(result);
    // Equality with the whole picture doubled shows that context columns were scaled but never
    // written into the result.
    EXPECT_EQ(*result, picture.scaled(8200, 600, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                           .convertToFormat(result->format()));
    // Tiles 1984, 2048 and 324 columns wide: one scaler per size change, the
    // cache holding the last.
    EXPECT_EQ(log.made,
              (std::vector<std::string>{"1984x300-3968x600", "2048x300-4096x600", "324x300-648x600"}));
    EXPECT_EQ(engine.cachedKey(), "324x300-648x600");
}

TEST(TiledSpatialUpscaler, KeepsOneScalerWhileTheSizesRepeat) {
    ScalerLog log;
    TiledSpatialUpscaler engine(nearestFactory(log));
    // 992×500 is one tile, so two runs of the same size must make exactly one scaler.
    ASSERT_TRUE(engine.upscale(pattern(992, 500), 2.0));
    ASSERT_TRUE(engine.upscale(pattern(992, 500), 2.0));
    EXPECT_EQ(log.made, std::vector<std::string>{"992x500-1984x1000"});
    // A new size replaces the cached scaler, as its key shows.
    ASSERT_TRUE(engine.upscale(pattern(1984, 1000), 2.0));
    EXPECT_EQ(engine.cachedKey(), "1984x1000-3968x2000");
}

TEST(TiledSpatialUpscaler, StopsBetweenTiles) {
    std::stop_source stop;
    int scaled = 0;
    // Each scaler asks for a stop during its own scale, which lets the test see whether a second
    // tile starts afterwards.
    TiledSpatialUpscaler engine([&](const SpatialScalerSizes& sizes) {
        class StoppingScaler final : public SpatialScaler {
          public:
            StoppingScaler(const SpatialScalerSizes& sizes, std::stop_source& stop, int& scaled)
                : SpatialScaler(sizes), stop_(stop), scaled_(scaled) {}
            QImage scale(const QImage& input) const override {
                ++scaled_;
                stop_.request_stop();
                return input.scaled(sizes().outputWidth, sizes().outputHeight);
            }

          private:
            std::stop_source& stop_;
            int& scaled_;
        };
        return std::make_shared<StoppingScaler>(sizes, stop, scaled);
    });
    // A 3000-wide still needs two tiles, so a single scale call and no result show the engine
    // checks the token between tiles and drops the partial picture.
    EXPECT_FALSE(engine.upscale(pattern(3000, 100), 2.0, stop.get_token()));
    EXPECT_EQ(scaled, 1);
}

TEST(TiledSpatialUpscaler, GivesNothingWithoutADevice) {
    ScalerLog log;
    TiledSpatialUpscaler engine(nearestFactory(log));
    SpatialScaler::setDeviceAvailableForTesting(false);
    const std::optional<QImage> result = engine.upscale(pattern(200, 100), 2.0);
    // The flag is restored before the expectations, so a failing check cannot leave the device
    // switched off for later tests.
    SpatialScaler::setDeviceAvailableForTesting(true);
    EXPECT_FALSE(result);
    // Without a device the engine gives up before asking the factory for any scaler.
    EXPECT_TRUE(log.made.empty());
}

TEST(TiledSpatialUpscaler, TheRealScalerDoublesATiledStill) {
    // 2050 columns need two tiles, so this runs the default scaler across a tile seam.
    const std::optional<QImage> result = TiledSpatialUpscaler().upscale(pattern(2050, 90), 2.0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), QSize(4100, 180));
}

} // namespace
} // namespace quillmark
