/*
 * Doubles a picture's size with a super-resolution predictor, working in overlapping square tiles.
 * upscale pads the picture to whole tile steps by repeating its edge pixels and cuts input tiles
 * in row order. It sends them to the model in batches sized by the model's parallelism and adds
 * each output tile, placed at twice its input origin, into a TileAccumulator. The accumulator sums
 * values weighted by distance from tile edges, and its weighted averages become the result,
 * cropped to twice the original size. The model comes from a ModelSource, by default the shared
 * model store.
 */
#include "stills/RealESRGANUpscaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opencv2/core.hpp>

#include "platform/foundation/Cancelled.h"
#include "stills/LocalUpscalerError.h"
#include "stills/SuperResModelStore.h"

namespace quillmark {

namespace RealESRGANTiles {

int tileCount(int length) {
    // Ceiling division by step, at least one tile; a length of 0 counts as 1.
    return std::max(1, (std::max(length, 1) + step - 1) / step);
}

int paddedLength(int length) {
    // Tiles start at multiples of step, and the overlap is added once at the end.
    return tileCount(length) * step + overlap;
}

int weight(int j, int i, int width, int height) {
    // The distance to the nearest tile edge, counted from 1 and capped at maximumWeight. A tile's
    // border pixels weigh 1, so where tiles overlap, the tile whose interior holds the pixel
    // dominates the blend.
    return std::min({j + 1, width - j, i + 1, height - i, maximumWeight});
}

} // namespace RealESRGANTiles

// sums holds three interleaved channels per pixel and weights holds one value per pixel, both
// starting at zero.
TileAccumulator::TileAccumulator(int width, int height)
    : width(width), height(height), sums(static_cast<std::size_t>(width) * height * 3, 0.0F),
      weights(static_cast<std::size_t>(width) * height, 0.0F) {}

void TileAccumulator::addRow(const ml::SuperResTile& tile, int x, int y, int oy) {
    const int i = oy - y;
    // Rows outside the tile or outside the accumulator are ignored, so callers may pass any row.
    if (i < 0 || i >= tile.height || oy < 0 || oy >= height)
        return;
    // tile.planar stores whole channel planes: channel c of pixel (j, i) sits at c·width·height +
    // i·width + j.
    const std::size_t plane = static_cast<std::size_t>(tile.width) * tile.height;
    const std::size_t line = static_cast<std::size_t>(i) * tile.width;
    const std::size_t row = static_cast<std::size_t>(oy) * width;
    // Clips the tile's columns to the accumulator. A negative x skips the first −x columns, and
    // columns past the right edge are dropped.
    const int first = std::max(0, -x);
    const int last = std::min(tile.width, width - x);
    for (int j = first; j < last; ++j) {
        const auto w = static_cast<float>(RealESRGANTiles::weight(j, i, tile.width, tile.height));
        const std::size_t from = line + j;
        const std::size_t p = row + (x + j);
        for (std::size_t c = 0; c < 3; ++c) {
            // Values are read as 8-bit channels would be, so a tile blends
            // like the picture it stands for.
            float value = tile.planar[c * plane + from];
            // NaN counts as 0, and other values are rounded to 1/255 steps within [0, 1].
            value = std::isnan(value) ? 0.0F : std::clamp(std::round(value * 255.0F), 0.0F, 255.0F) / 255.0F;
            sums[3 * p + c] += value * w;
        }
        weights[p] += w;
    }
}

void TileAccumulator::add(const ml::SuperResTile& tile, int x, int y) {
    for (int i = 0; i < tile.height; ++i)
        addRow(tile, x, y, y + i);
}

void TileAccumulator::addInOrder(const std::vector<ml::SuperResTile>& tiles,
                                 const std::vector<TileOrigin>& origins) {
    // Tiles or origins without a partner are ignored.
    const std::size_t count = std::min(tiles.size(), origins.size());
    if (count == 0)
        return;
    // top and bottom span the rows any tile touches, clipped to the accumulator, and only those
    // rows are handed out.
    int top = height;
    int bottom = 0;
    for (std::size_t k = 0; k < count; ++k) {
        top = std::min(top, std::max(0, origins[k].y));
        bottom = std::max(bottom, std::min(height, origins[k].y + tiles[k].height));
    }
    if (top >= bottom)
        return;
    // Rows are shared out, but on each row the tiles are added in order, so
    // the sums are the same however the rows were split.
    cv::parallel_for_(cv::Range(top, bottom), [&](const cv::Range& rows) {
        for (int oy = rows.start; oy < rows.end; ++oy)
            for (std::size_t k = 0; k < count; ++k)
                addRow(tiles[k], origins[k].x, origins[k].y, oy);
    });
}

QImage TileAccumulator::picture(int outputWidth, int outputHeight) const {
    // The output is cropped to at most the accumulator's size.
    outputWidth = std::min(outputWidth, width);
    outputHeight = std::min(outputHeight, height);
    QImage result(outputWidth, outputHeight, QImage::Format_RGB32);
    // A null image, from zero size or a failed allocation, is returned as it is.
    if (result.isNull())
        return result;
    const auto byte = [](float value) {
        if (std::isnan(value))
            return 0;
        return static_cast<int>(std::clamp(std::round(value * 255.0F), 0.0F, 255.0F));
    };
    cv::parallel_for_(cv::Range(0, outputHeight), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < outputWidth; ++x) {
                const std::size_t p = static_cast<std::size_t>(y) * width + x;
                // A pixel no tile reached has weight 0. Dividing by 1 instead leaves its zero sums
                // black.
                const float w = weights[p] > 0 ? weights[p] : 1.0F;
                line[x] = qRgb(byte(sums[3 * p] / w), byte(sums[3 * p + 1] / w), byte(sums[3 * p + 2] / w));
            }
        }
    });
    return result;
}

RealESRGANUpscaler::RealESRGANUpscaler()
    : RealESRGANUpscaler([](std::stop_token stop) -> std::shared_ptr<ml::SuperResPredictor> {
          return SuperResModelStore::shared().loadModel(stop);
      }) {}

RealESRGANUpscaler::RealESRGANUpscaler(ModelSource source) : source_(std::move(source)) {}

QImage RealESRGANUpscaler::paddedCanvas(const QImage& picture, int width, int height) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage canvas(width, height, QImage::Format_RGB32);
    // If either image is null, the converted source is returned without padding.
    if (canvas.isNull() || source.isNull())
        return source;
    const int sw = std::min(source.width(), width);
    const int sh = std::min(source.height(), height);
    for (int y = 0; y < height; ++y) {
        // Rows below the source repeat its last row, and columns past it repeat each row's last
        // pixel, so the padding continues the edge.
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(std::min(y, sh - 1)));
        auto* to = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        std::memcpy(to, from, static_cast<std::size_t>(sw) * sizeof(QRgb));
        std::fill(to + sw, to + width, from[sw - 1]);
    }
    return canvas;
}

std::vector<float> RealESRGANUpscaler::inputArray(const QImage& canvas, int x, int y) {
    constexpr int side = RealESRGANTiles::side;
    constexpr std::size_t plane = static_cast<std::size_t>(side) * side;
    // Zero-filled, so any part of a tile lying past the canvas stays 0.
    std::vector<float> values(3 * plane, 0.0F);
    const int rows = std::clamp(canvas.height() - y, 0, side);
    const int columns = std::clamp(canvas.width() - x, 0, side);
    for (int i = 0; i < rows; ++i) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y + i)) + x;
        for (int j = 0; j < columns; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * side + j;
            values[k] = static_cast<float>(qRed(line[j])) / 255.0F;
            values[plane + k] = static_cast<float>(qGreen(line[j])) / 255.0F;
            values[2 * plane + k] = static_cast<float>(qBlue(line[j])) / 255.0F;
        }
    }
    return values;
}

QImage RealESRGANUpscaler::upscale(const QImage& picture, std::stop_token stop) const {
    // The model is asked for on every call, with the stop token passed along.
    const std::shared_ptr<ml::SuperResPredictor> model = source_(stop);
    const int width = picture.width();
    const int height = picture.height();
    const int tilesX = RealESRGANTiles::tileCount(width);
    const int tilesY = RealESRGANTiles::tileCount(height);
    const int paddedWidth = RealESRGANTiles::paddedLength(width);
    const int paddedHeight = RealESRGANTiles::paddedLength(height);
    const QImage canvas = paddedCanvas(picture, paddedWidth, paddedHeight);
    // The accumulator covers the doubled padded canvas, since outputs are placed at twice their
    // input origins.
    TileAccumulator accumulator(2 * paddedWidth, 2 * paddedHeight);

    const std::size_t batch = std::max<std::size_t>(1, model->parallelism());
    const int tiles = tilesX * tilesY;
    for (int first = 0; first < tiles;) {
        std::vector<TileOrigin> places;
        for (; first < tiles && places.size() < batch; ++first) {
            checkStop(stop);
            // Tile index first maps to column first % tilesX and row first / tilesX, each times
            // step. With tilesX 3, index 4 gives column 1, row 1, so the origin is (step, step).
            places.push_back(TileOrigin{(first % tilesX) * RealESRGANTiles::step,
                                        (first / tilesX) * RealESRGANTiles::step});
        }
        std::vector<std::vector<float>> inputs(places.size());
        // Each input tile is written to its own slot, so the batch's inputs can be cut in
        // parallel.
        cv::parallel_for_(cv::Range(0, static_cast<int>(places.size())), [&](const cv::Range& range) {
            for (int k = range.start; k < range.end; ++k) {
                const TileOrigin& place = places[static_cast<std::size_t>(k)];
                inputs[static_cast<std::size_t>(k)] = inputArray(canvas, place.x, place.y);
            }
        });
        std::vector<ml::SuperResTile> outputs;
        try {
            outputs = model->predict(inputs);
        } catch (const ml::SuperResModelError& error) {
            // A missing image input or output becomes realESRGANUnavailable, carrying the model's
            // message. Other model errors pass on unchanged.
            if (error.kind() == ml::SuperResModelError::Kind::noImageInput ||
                error.kind() == ml::SuperResModelError::Kind::noImageOutput)
                throw LocalUpscalerError::realESRGANUnavailable(error.what());
            throw;
        }
        // addInOrder would otherwise pair only the shorter of the two lists.
        if (outputs.size() != inputs.size())
            throw LocalUpscalerError::realESRGANUnavailable("The model returned no image.");
        for (TileOrigin& place : places)
            place = TileOrigin{2 * place.x, 2 * place.y};
        accumulator.addInOrder(outputs, places);
    }
    // Cropping to twice the original size drops the padding.
    return accumulator.picture(2 * width, 2 * height);
}

} // namespace quillmark
