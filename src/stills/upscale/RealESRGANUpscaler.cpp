/*
 * Runs the doubling super-resolution pass. upscale pads the still, cuts the padded canvas into
 * overlapping tiles in raster order and sends them to the model in batches. It hands each
 * completed tile row to a TileAccumulator. The accumulator keeps weighted colour sums only for
 * rows a later tile row can still reach. It writes every other row into the result as soon as it
 * is final and carries the rest to its next call through carried_ and top_. Tiles must therefore
 * reach addInOrder grouped by tile row, top to bottom, with `finished` at the next tile row's top.
 */
#include "stills/upscale/RealESRGANUpscaler.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ParallelFor.h"
#include "stills/upscale/LocalUpscalerError.h"
#include "stills/upscale/SuperResModelStore.h"

namespace quillmark {

namespace RealESRGANTiles {

// Example: a length of 500 gives (500 + 231) / 232 = 3 tiles; a zero or negative length still
// gives one.
int tileCount(int length) {
    return std::max(1, (std::max(length, 1) + step - 1) / step);
}

// For 500 pixels: 3 × 232 + 24 = 720, so the last tile, at 464, ends exactly at the padded edge.
int paddedLength(int length) {
    return tileCount(length) * step + overlap;
}

// The weight is never below 1 inside a tile and rises by one per pixel from the nearest edge up to
// 48, so in an overlap the tile whose edge is nearer counts less.
int weight(int j, int i, int width, int height) {
    return std::min({j + 1, width - j, i + 1, height - i, maximumWeight});
}

} // namespace RealESRGANTiles

namespace {

// Channel bytes as the 0…1 values they stand for.
const std::array<float, 256> unitValues = [] {
    std::array<float, 256> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i) / 255.0F;
    return values;
}();

} // namespace

TileAccumulator::TileAccumulator(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {}

void TileAccumulator::addRow(const ml::SuperResTile& tile, int x, int i, float* sums) const {
    // The tile's bytes are three planes of width × height, red then green then blue; these
    // pointers pick row i out of each.
    const std::size_t plane = static_cast<std::size_t>(tile.width) * tile.height;
    const std::uint8_t* red = tile.planar.data() + static_cast<std::size_t>(i) * tile.width;
    const std::uint8_t* green = red + plane;
    const std::uint8_t* blue = green + plane;
    float* weights = sums + 3 * static_cast<std::size_t>(width_);
    // Clips tile columns to the output: with x = -10 the loop starts at tile column 10, and a tile
    // reaching past width_ stops at the output's last column.
    const int first = std::max(0, -x);
    const int last = std::min(tile.width, width_ - x);
    for (int j = first; j < last; ++j) {
        // Colours and weight are added with the same weight, so writeRow's division yields the
        // weighted mean of every tile over that pixel.
        const auto w = static_cast<float>(RealESRGANTiles::weight(j, i, tile.width, tile.height));
        float* sum = sums + 3 * static_cast<std::size_t>(x + j);
        sum[0] += unitValues[red[j]] * w;
        sum[1] += unitValues[green[j]] * w;
        sum[2] += unitValues[blue[j]] * w;
        weights[x + j] += w;
    }
}

void TileAccumulator::writeRow(const float* sums, QRgb* line, int count) const {
    if (sums == nullptr) {
        std::fill_n(line, count, qRgb(0, 0, 0));
        return;
    }
    const float* weights = sums + 3 * static_cast<std::size_t>(width_);
    for (int x = 0; x < count; ++x) {
        // A zero weight means no tile reached this column and its sums are zero, so dividing by 1
        // keeps it black instead of dividing zero by zero.
        const float w = weights[x] > 0 ? weights[x] : 1.0F;
        const float* sum = sums + 3 * static_cast<std::size_t>(x);
        line[x] = qRgb(ml::channelByte(sum[0] / w), ml::channelByte(sum[1] / w), ml::channelByte(sum[2] / w));
    }
}

void TileAccumulator::addInOrder(std::span<const ml::SuperResTile> tiles, std::span<const TileOrigin> origins,
                                 int finished, QImage& picture) {
    const std::size_t count = std::min(tiles.size(), origins.size());
    // Rows above top_ are already written; clamping keeps `finished` from moving backwards or past
    // the output.
    finished = std::clamp(finished, top_, height_);
    // bottom covers `finished`, the carried rows and the lowest row any tile reaches. Example with
    // 1000 output rows: the first tile row at y 0 with finished 464 gives bottom 512, so rows
    // 0–463 are written and 48 are carried; the next at y 464 with finished 928 gives bottom 976.
    int bottom = std::max(finished, std::min(height_, top_ + carriedRows_));
    for (std::size_t k = 0; k < count; ++k)
        bottom = std::max(bottom, std::min(height_, origins[k].y + tiles[k].height));
    if (bottom <= top_)
        return;
    const int nextRows = bottom - finished;
    next_.resize(static_cast<std::size_t>(nextRows) * rowFloats());
    // Only the live flags are cleared here; a row's floats in next_ are zeroed when a tile first
    // reaches it.
    nextLive_.assign(static_cast<std::size_t>(nextRows), 0);
    const bool writes = picture.format() == QImage::Format_RGB32 && !picture.isNull();
    uchar* const bits = writes ? picture.bits() : nullptr;
    const qsizetype lineBytes = picture.bytesPerLine();
    const int pictureRows = writes ? picture.height() : 0;
    const int pictureColumns = writes ? std::min(picture.width(), width_) : 0;
    // Each row is summed in one place by one worker, while it is in that
    // worker's cache: a carried row where it was carried, a row that carries
    // on where the next call finds it, any other in the worker's own row.
    parallelFor(top_, bottom, [&](int firstRow, int endRow) {
        std::vector<float> own;
        for (int row = firstRow; row < endRow; ++row) {
            // carried_ is indexed from top_, next_ from finished, since finished becomes the next
            // call's top_.
            const auto slot = static_cast<std::size_t>(row - top_);
            const bool carriedIn = row - top_ < carriedRows_ && carriedLive_[slot] != 0;
            const bool carriesOn = row >= finished;
            float* sums = carriedIn ? carried_.data() + slot * rowFloats() : nullptr;
            for (std::size_t k = 0; k < count; ++k) {
                const ml::SuperResTile& tile = tiles[k];
                const int i = row - origins[k].y;
                // Tiles that miss this row, or whose planar buffer is too short for three planes,
                // are skipped.
                if (i < 0 || i >= tile.height ||
                    tile.planar.size() < 3 * static_cast<std::size_t>(tile.width) * tile.height)
                    continue;
                if (sums == nullptr) {
                    if (carriesOn) {
                        sums = next_.data() + static_cast<std::size_t>(row - finished) * rowFloats();
                    } else {
                        own.resize(rowFloats());
                        sums = own.data();
                    }
                    std::fill_n(sums, rowFloats(), 0.0F);
                }
                addRow(tile, origins[k].x, i, sums);
            }
            if (carriesOn) {
                const auto nextSlot = static_cast<std::size_t>(row - finished);
                // Sums still in carried_ must move to next_, because after the swap below the old
                // carried_ becomes next_ and the following call overwrites it.
                if (carriedIn)
                    std::copy_n(sums, rowFloats(), next_.data() + nextSlot * rowFloats());
                // A row no tile reached stays marked unreached, so the next call starts it from
                // zero instead of reading stale floats.
                nextLive_[nextSlot] = sums != nullptr ? 1 : 0;
            } else if (row < pictureRows) {
                writeRow(sums, reinterpret_cast<QRgb*>(bits + row * lineBytes), pictureColumns);
            }
        }
    });
    std::swap(carried_, next_);
    std::swap(carriedLive_, nextLive_);
    carriedRows_ = nextRows;
    top_ = finished;
}

RealESRGANUpscaler::RealESRGANUpscaler()
    : RealESRGANUpscaler([](std::stop_token stop) -> std::shared_ptr<ml::SuperResPredictor> {
          return SuperResModelStore::shared().loadModel(stop);
      }) {}

RealESRGANUpscaler::RealESRGANUpscaler(ModelSource source) : source_(std::move(source)) {}

QImage RealESRGANUpscaler::paddedCanvas(const QImage& picture, int width, int height) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull() || source.isNull())
        return source;
    const int sw = std::min(source.width(), width);
    const int sh = std::min(source.height(), height);
    for (int y = 0; y < height; ++y) {
        // Rows below the still repeat its last row: with sh rows, every y ≥ sh reads row sh − 1.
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
    // Planar layout: the whole red plane, then green, then blue, each side × side; zero-filled so
    // parts past the canvas stay 0.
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
    const std::shared_ptr<ml::SuperResPredictor> model = source_(stop);
    const int width = picture.width();
    const int height = picture.height();
    const int tilesX = RealESRGANTiles::tileCount(width);
    const int tilesY = RealESRGANTiles::tileCount(height);
    const int paddedWidth = RealESRGANTiles::paddedLength(width);
    const int paddedHeight = RealESRGANTiles::paddedLength(height);
    const QImage canvas = paddedCanvas(picture, paddedWidth, paddedHeight);
    // Only the doubled still is kept: a pixel's value depends on the tiles
    // over it alone, so the padding's output need not be worked out.
    QImage result(2 * width, 2 * height, QImage::Format_RGB32);
    TileAccumulator accumulator(result.width(), result.height());

    // At least one tile per batch; the result does not depend on the batch size, because tiles are
    // still added in tile order.
    const std::size_t batch = std::max<std::size_t>(1, model->parallelism());
    const int tiles = tilesX * tilesY;
    // Predicted tiles wait here until their tile row is complete.
    std::vector<ml::SuperResTile> pending;
    std::vector<TileOrigin> pendingPlaces;
    for (int first = 0; first < tiles;) {
        std::vector<TileOrigin> places;
        for (; first < tiles && places.size() < batch; ++first) {
            checkStop(stop);
            // Raster order: with 3 tiles across, index 4 is column 1 of row 1, at (232, 232).
            places.push_back(TileOrigin{(first % tilesX) * RealESRGANTiles::step,
                                        (first / tilesX) * RealESRGANTiles::step});
        }
        std::vector<std::vector<float>> inputs(places.size());
        parallelFor(0, static_cast<int>(places.size()), [&](int from, int to) {
            for (int k = from; k < to; ++k) {
                const TileOrigin& place = places[static_cast<std::size_t>(k)];
                inputs[static_cast<std::size_t>(k)] = inputArray(canvas, place.x, place.y);
            }
        });
        std::vector<ml::SuperResTile> outputs;
        try {
            outputs = model->predict(inputs);
        } catch (const ml::SuperResModelError& error) {
            if (error.kind() == ml::SuperResModelError::Kind::noImageInput ||
                error.kind() == ml::SuperResModelError::Kind::noImageOutput)
                throw LocalUpscalerError::realESRGANUnavailable(error.what());
            throw;
        }
        if (outputs.size() != inputs.size())
            throw LocalUpscalerError::realESRGANUnavailable("The model returned no image.");
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            pending.push_back(std::move(outputs[k]));
            pendingPlaces.push_back(TileOrigin{2 * places[k].x, 2 * places[k].y});
        }
        // A complete tile row is added once its last tile is in; every row
        // above the next tile row's top is then final.
        const int completeRows = first < tiles ? first / tilesX : tilesY;
        std::size_t added = 0;
        while (added < pending.size() &&
               pendingPlaces[added].y / (2 * RealESRGANTiles::step) < completeRows) {
            const int tileRow = pendingPlaces[added].y / (2 * RealESRGANTiles::step);
            std::size_t end = added;
            while (end < pending.size() && pendingPlaces[end].y / (2 * RealESRGANTiles::step) == tileRow)
                ++end;
            // Below the next tile row's top its tiles still add, so only the rows above are final;
            // the last tile row finishes every row.
            const int finished =
                tileRow + 1 < tilesY ? 2 * (tileRow + 1) * RealESRGANTiles::step : result.height();
            accumulator.addInOrder(std::span(pending).subspan(added, end - added),
                                   std::span(pendingPlaces).subspan(added, end - added), finished, result);
            added = end;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(added));
        pendingPlaces.erase(pendingPlaces.begin(),
                            pendingPlaces.begin() + static_cast<std::ptrdiff_t>(added));
    }
    return result;
}

} // namespace quillmark
