/*
 * Tests the tiled 2× upscaler and its tile arithmetic. RealESRGANTiles splits each axis into
 * overlapping tiles, and TileAccumulator blends output tiles with ramped weights across overlaps,
 * writing finished rows into a picture band by band. RealESRGANUpscaler pads the still, feeds
 * tiles to the predictor its factory returns and crops the blended result. With NearestPredictor
 * the result must equal a nearest-neighbour 2× scale, and stops and model errors must surface as
 * Cancelled and LocalUpscalerError.
 */
#include <cmath>
#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/foundation/Cancelled.h"
#include "stills/upscale/LocalUpscalerError.h"
#include "stills/upscale/RealESRGANUpscaler.h"

namespace quillmark {
namespace {

// Doubles each tile by repeating pixels and counts the tiles it saw.
class NearestPredictor final : public ml::SuperResPredictor {
  public:
    std::size_t parallelism() const override { return batch; }
    std::vector<ml::SuperResTile> predict(const std::vector<std::vector<float>>& inputs) override {
        std::vector<ml::SuperResTile> tiles;
        for (const auto& input : inputs) {
            // predicted counts every tile across calls. Once it reaches stopAfter the stop is
            // requested, so the upscaler's check before its next tile sees it.
            ++predicted;
            if (stopAfter && predicted >= stopAfter)
                stop.request_stop();
            ml::SuperResTile tile{2 * tileSide, 2 * tileSide, std::vector<std::uint8_t>(4 * tileValues)};
            const std::size_t in = static_cast<std::size_t>(tileSide) * tileSide;
            const std::size_t out = 4 * in;
            // Each output pixel at (x, y) takes channel c from input pixel (x / 2, y / 2), turned
            // into a byte by channelByte.
            for (std::size_t c = 0; c < 3; ++c)
                for (int y = 0; y < 2 * tileSide; ++y)
                    for (int x = 0; x < 2 * tileSide; ++x)
                        tile.planar[c * out + static_cast<std::size_t>(y) * 2 * tileSide + x] =
                            ml::channelByte(
                                input[c * in + static_cast<std::size_t>(y / 2) * tileSide + x / 2]);
            tiles.push_back(std::move(tile));
        }
        return tiles;
    }

    std::size_t batch = 1;
    int predicted = 0;
    int stopAfter = 0;
    std::stop_source stop;
};

RealESRGANUpscaler upscalerWith(const std::shared_ptr<ml::SuperResPredictor>& model) {
    // The factory ignores its stop token and hands back the same predictor each time.
    return RealESRGANUpscaler([model](std::stop_token) { return model; });
}

QImage pattern(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 5) % 256, (y * 11) % 256, ((x + y) * 3) % 256));
    return picture;
}

TEST(RealESRGANTiles, CoverEachAxisWithOverlappingTiles) {
    struct Case {
        int length;
        int tiles;
        int padded;
    };
    // The numbers fit one tile per 232 pixels rounded up, with at least one tile, and a padded
    // length of 256 plus 232 for each tile after the first. For example, 700 needs 4 tiles and 256
    // + 3 × 232 = 952.
    const Case cases[] = {{0, 1, 256},   {100, 1, 256}, {200, 1, 256},   {232, 1, 256},
                          {233, 2, 488}, {700, 4, 952}, {1000, 5, 1184}, {3000, 13, 3040}};
    for (const Case& c : cases) {
        EXPECT_EQ(RealESRGANTiles::tileCount(c.length), c.tiles) << c.length;
        EXPECT_EQ(RealESRGANTiles::paddedLength(c.length), c.padded) << c.length;
    }
}

// A 512 × 512 output tile of one grey level, or of a pattern when `seed` is given.
ml::SuperResTile tileOf(std::uint8_t grey, int seed = -1) {
    ml::SuperResTile tile{512, 512, std::vector<std::uint8_t>(3 * 512 * 512, grey)};
    if (seed >= 0)
        for (std::size_t k = 0; k < tile.planar.size(); ++k)
            tile.planar[k] =
                static_cast<std::uint8_t>((k * 7 + k / 512 * 13 + static_cast<std::size_t>(seed) * 59) % 256);
    return tile;
}

TEST(RealESRGANTiles, OverlapWeightsOfNeighboursSumTo49) {
    // The two 512-wide output tiles start at 0 and 464, so they overlap on the 48 columns 464 to
    // 511.
    TileAccumulator accumulator(2 * 488, 512);
    QImage picture(976, 512, QImage::Format_RGB32);
    const std::vector<ml::SuperResTile> tiles{tileOf(0), tileOf(255)};
    const std::vector<TileOrigin> origins{{0, 0}, {2 * 232, 0}};
    accumulator.addInOrder(tiles, origins, 512, picture);
    // Across the overlap the black tile's weight falls 48, 47, … while the
    // white one's rises 1, 2, …; alone, each tile keeps its own value.
    for (int x = 2 * 232; x < 512; ++x) {
        const int white = x - 2 * 232 + 1;
        // At x = 464 white weighs 1 and black 48, so the level is round(255 × 1 / 49) = 5; at x =
        // 511 it is round(255 × 48 / 49) = 250.
        const int level = static_cast<int>(std::lround(255.0 * white / (white + (512 - x))));
        EXPECT_EQ(picture.pixel(x, 256), qRgb(level, level, level)) << x;
    }
    EXPECT_EQ(picture.pixel(200, 256), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(700, 256), qRgb(255, 255, 255));
}

TEST(RealESRGANTiles, BandCarriesOverlapRowsToTheNextTileRow) {
    // Four tiles of a 2 × 2 plan: the top two black, the bottom two white.
    const std::vector<TileOrigin> origins{{0, 0}, {464, 0}, {0, 464}, {464, 464}};
    TileAccumulator accumulator(976, 976);
    QImage picture(976, 976, QImage::Format_RGB32);
    const std::vector<ml::SuperResTile> black{tileOf(0), tileOf(0)};
    const std::vector<ml::SuperResTile> white{tileOf(255), tileOf(255)};
    accumulator.addInOrder(black, std::span(origins).first(2), 464, picture);
    // After the first band up to row 464, the band's top stays at 464 because the next tile row
    // still adds to the rows from 464 on.
    EXPECT_EQ(accumulator.top(), 464);
    accumulator.addInOrder(white, std::span(origins).last(2), 976, picture);
    // At (480, 480) the first tile weighs 32 and the others 17 each.
    EXPECT_EQ(picture.pixel(480, 480), qRgb(104, 104, 104));
    EXPECT_EQ(picture.pixel(480, 100), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(480, 900), qRgb(255, 255, 255));
}

TEST(RealESRGANTiles, ResultDoesNotDependOnHowTilesAreGrouped) {
    std::vector<ml::SuperResTile> tiles;
    std::vector<TileOrigin> origins;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            tiles.push_back(tileOf(0, row * 3 + column));
            origins.push_back({464 * column, 464 * row});
        }
    // Cut to a picture smaller than the plan, as for a still that does not
    // fill its last tiles.
    const QSize size(1200, 1100);
    QImage whole(size, QImage::Format_RGB32);
    // Added all at once, the nine patterned tiles must give the same picture as three bands ending
    // at rows 464, 928 and the picture's height.
    TileAccumulator(size.width(), size.height()).addInOrder(tiles, origins, size.height(), whole);
    QImage byRows(size, QImage::Format_RGB32);
    TileAccumulator band(size.width(), size.height());
    for (int row = 0; row < 3; ++row)
        band.addInOrder(std::span(tiles).subspan(3 * row, 3), std::span(origins).subspan(3 * row, 3),
                        row < 2 ? 464 * (row + 1) : size.height(), byRows);
    EXPECT_EQ(byRows, whole);
    // Two different pixels show that the patterned tiles were placed, not one flat level.
    EXPECT_NE(whole.pixel(470, 470), whole.pixel(900, 900));
}

TEST(RealESRGANUpscaler, PlacesTilesAndCropsToTwiceTheStill) {
    struct Case {
        int width;
        int height;
        int tiles;
    };
    for (const Case& c : {Case{200, 100, 1}, Case{233, 232, 2}, Case{1000, 700, 20}}) {
        auto model = std::make_shared<NearestPredictor>();
        model->batch = 3; // tiles predicted together still land in order
        const QImage picture = pattern(c.width, c.height);
        // For 233 × 232 the width needs 2 tiles and the height 1; for 1000 × 700 it is 5 × 4 = 20
        // tiles.
        const QImage result = upscalerWith(model).upscale(picture, {});
        EXPECT_EQ(model->predicted, c.tiles);
        ASSERT_EQ(result.size(), QSize(2 * c.width, 2 * c.height));
        // The predictor repeats pixels, so any misplaced tile, blend error or wrong crop would
        // differ from Qt's nearest-neighbour FastTransformation scale.
        EXPECT_EQ(result,
                  picture.scaled(2 * c.width, 2 * c.height, Qt::IgnoreAspectRatio, Qt::FastTransformation))
            << c.width << "x" << c.height;
    }
}

TEST(RealESRGANUpscaler, PadsWithTheLastColumnAndRow) {
    QImage picture = pattern(3, 2);
    // Pixels past the 3 × 2 still repeat its last column and row out to the 256 × 256 canvas.
    const QImage canvas = RealESRGANUpscaler::paddedCanvas(picture, 256, 256);
    ASSERT_EQ(canvas.size(), QSize(256, 256));
    EXPECT_EQ(canvas.pixel(1, 1), picture.pixel(1, 1));
    EXPECT_EQ(canvas.pixel(255, 0), picture.pixel(2, 0));
    EXPECT_EQ(canvas.pixel(1, 255), picture.pixel(1, 1));
    EXPECT_EQ(canvas.pixel(255, 255), picture.pixel(2, 1));
}

TEST(RealESRGANUpscaler, StopsBeforeTheNextTile) {
    auto model = std::make_shared<NearestPredictor>();
    model->stopAfter = 2;
    // With batch 1 each predict call handles one tile, so the stop after the second tile leaves
    // predicted at 2 when Cancelled is thrown.
    EXPECT_THROW(upscalerWith(model).upscale(pattern(1000, 700), model->stop.get_token()), Cancelled);
    EXPECT_EQ(model->predicted, 2);
}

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
            // Each model error becomes a realESRGANUnavailable error whose message puts a prefix
            // before the model's own text.
            EXPECT_EQ(std::string(error.what()), std::string("Print 2× could not run: ") + text);
        }
    }
}

} // namespace
} // namespace quillmark
