#include <stop_token>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/foundation/Cancelled.h"
#include "stills/LocalUpscalerError.h"
#include "stills/RealESRGANUpscaler.h"

namespace quillmark {
namespace {

// Doubles each tile by repeating pixels and counts the tiles it saw.
class NearestPredictor final : public ml::SuperResPredictor {
  public:
    // Reports batch, the number of tiles the upscaler may hand over in one predict call.
    std::size_t parallelism() const override { return batch; }
    // Each input is planar, three channels one after another. Each output tile has twice the side
    // and four times the values, with output pixel (x, y) copied from input pixel (x / 2, y / 2)
    // in every channel.
    std::vector<ml::SuperResTile> predict(const std::vector<std::vector<float>>& inputs) override {
        std::vector<ml::SuperResTile> tiles;
        for (const auto& input : inputs) {
            ++predicted;
            // The stop is requested while the stopAfter-th tile is predicted, so the upscaler sees
            // it before the next one; 0 never stops.
            if (stopAfter && predicted >= stopAfter)
                stop.request_stop();
            ml::SuperResTile tile{2 * tileSide, 2 * tileSide, std::vector<float>(4 * tileValues)};
            const std::size_t in = static_cast<std::size_t>(tileSide) * tileSide;
            const std::size_t out = 4 * in;
            for (std::size_t c = 0; c < 3; ++c)
                for (int y = 0; y < 2 * tileSide; ++y)
                    for (int x = 0; x < 2 * tileSide; ++x)
                        tile.planar[c * out + static_cast<std::size_t>(y) * 2 * tileSide + x] =
                            input[c * in + static_cast<std::size_t>(y / 2) * tileSide + x / 2];
            tiles.push_back(std::move(tile));
        }
        return tiles;
    }

    std::size_t batch = 1;
    int predicted = 0;
    int stopAfter = 0;
    std::stop_source stop;
};

// The loader ignores its stop token and always hands back the given model.
RealESRGANUpscaler upscalerWith(const std::shared_ptr<ml::SuperResPredictor>& model) {
    return RealESRGANUpscaler([model](std::stop_token) { return model; });
}

// Each pixel gets its own mix of x and y, so a tile placed or cropped wrongly changes the result.
QImage pattern(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 5) % 256, (y * 11) % 256, ((x + y) * 3) % 256));
    return picture;
}

// Tiles are 256 px long and placed 232 px apart, giving a 24 px overlap. The count is ceil(length
// / 232) with at least one, and the padded length is 232 × count + 24. For 700: ceil(3.02) = 4
// tiles and 232 × 4 + 24 = 952.
TEST(RealESRGANTiles, CoverEachAxisWithOverlappingTiles) {
    struct Case {
        int length;
        int tiles;
        int padded;
    };
    const Case cases[] = {{0, 1, 256},   {100, 1, 256}, {200, 1, 256},   {232, 1, 256},
                          {233, 2, 488}, {700, 4, 952}, {1000, 5, 1184}, {3000, 13, 3040}};
    for (const Case& c : cases) {
        EXPECT_EQ(RealESRGANTiles::tileCount(c.length), c.tiles) << c.length;
        EXPECT_EQ(RealESRGANTiles::paddedLength(c.length), c.padded) << c.length;
    }
}

// Two 512 px output tiles sit at x 0 and x 464, overlapping on columns 464 to 511. There the two
// weights add to 49, while column 200, covered by one tile, has weight 48. Blending equal values
// 0.5 gives 0.5 whatever the weights, which is 128 after conversion.
TEST(RealESRGANTiles, OverlapWeightsOfNeighboursSumTo49) {
    TileAccumulator accumulator(2 * 488, 512);
    const ml::SuperResTile tile{512, 512, std::vector<float>(3 * 512 * 512, 0.5F)};
    accumulator.add(tile, 0, 0);
    accumulator.add(tile, 2 * 232, 0);
    for (int x = 2 * 232; x < 512; ++x)
        EXPECT_EQ(accumulator.weights[static_cast<std::size_t>(256) * accumulator.width + x], 49.0F) << x;
    EXPECT_EQ(accumulator.weights[static_cast<std::size_t>(256) * accumulator.width + 200], 48.0F);
    EXPECT_EQ(accumulator.picture(976, 512).pixel(500, 256), qRgb(128, 128, 128));
}

TEST(RealESRGANUpscaler, PlacesTilesAndCropsToTwiceTheStill) {
    struct Case {
        int width;
        int height;
        int tiles;
    };
    // A 1000 × 700 still needs 5 tiles across and 4 down, so 20 in all.
    for (const Case& c : {Case{200, 100, 1}, Case{233, 232, 2}, Case{1000, 700, 20}}) {
        auto model = std::make_shared<NearestPredictor>();
        model->batch = 3; // tiles predicted together still land in order
        const QImage picture = pattern(c.width, c.height);
        const QImage result = upscalerWith(model).upscale(picture, {});
        EXPECT_EQ(model->predicted, c.tiles);
        ASSERT_EQ(result.size(), QSize(2 * c.width, 2 * c.height));
        EXPECT_EQ(result,
                  picture.scaled(2 * c.width, 2 * c.height, Qt::IgnoreAspectRatio, Qt::FastTransformation))
            << c.width << "x" << c.height;
    }
}

// A 3 × 2 still is padded to 256 × 256 by repeating its last column to the right and its last row
// downwards.
TEST(RealESRGANUpscaler, PadsWithTheLastColumnAndRow) {
    QImage picture = pattern(3, 2);
    const QImage canvas = RealESRGANUpscaler::paddedCanvas(picture, 256, 256);
    ASSERT_EQ(canvas.size(), QSize(256, 256));
    EXPECT_EQ(canvas.pixel(1, 1), picture.pixel(1, 1));
    EXPECT_EQ(canvas.pixel(255, 0), picture.pixel(2, 0));
    EXPECT_EQ(canvas.pixel(1, 255), picture.pixel(1, 1));
    EXPECT_EQ(canvas.pixel(255, 255), picture.pixel(2, 1));
}

// With the default batch of 1, predict sees one tile per call. The stop requested during the
// second tile must end the run with Cancelled before a third is predicted.
TEST(RealESRGANUpscaler, StopsBeforeTheNextTile) {
    auto model = std::make_shared<NearestPredictor>();
    model->stopAfter = 2;
    EXPECT_THROW(upscalerWith(model).upscale(pattern(1000, 700), model->stop.get_token()), Cancelled);
    EXPECT_EQ(model->predicted, 2);
}

// Each model failure must surface as realESRGANUnavailable, with the model's text after a fixed
// prefix.
TEST(RealESRGANUpscaler, ReportsAModelWithoutInputOrPicture) {
    class Failing final : public ml::SuperResPredictor {
      public:
        explicit Failing(ml::SuperResModelError::Kind kind, const char* text) : kind_(kind), text_(text) {}
        std::size_t parallelism() const override { return 1; }
        std::vector<ml::SuperResTile> predict(const std::vector<std::vector<float>>&) override {
            throw ml::SuperResModelError(kind_, text_);
        }

      private:
        ml::SuperResModelError::Kind kind_;
        const char* text_;
    };
    using Kind = ml::SuperResModelError::Kind;
    for (const auto& [kind, text] : {std::pair{Kind::noImageInput, "The model has no image input."},
                                     std::pair{Kind::noImageOutput, "The model returned no image."}}) {
        try {
            upscalerWith(std::make_shared<Failing>(kind, text)).upscale(pattern(40, 30), {});
            ADD_FAILURE() << "no error for " << text;
        } catch (const LocalUpscalerError& error) {
            EXPECT_EQ(error.kind(), LocalUpscalerError::Kind::realESRGANUnavailable);
            EXPECT_EQ(std::string(error.what()), std::string("Print 2× could not run: ") + text);
        }
    }
}

} // namespace
} // namespace quillmark
