#include "stills/RealESRGANUpscaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/foundation/Cancelled.h"
#include "stills/LocalUpscalerError.h"
#include "stills/SuperResModelStore.h"

namespace quillmark {

namespace RealESRGANTiles {

int tileCount(int length) {
    return std::max(1, (std::max(length, 1) + step - 1) / step);
}

int paddedLength(int length) {
    return tileCount(length) * step + overlap;
}

int weight(int j, int i, int width, int height) {
    return std::min({j + 1, width - j, i + 1, height - i, maximumWeight});
}

} // namespace RealESRGANTiles

TileAccumulator::TileAccumulator(int width, int height)
    : width(width), height(height), sums(static_cast<std::size_t>(width) * height * 3, 0.0F),
      weights(static_cast<std::size_t>(width) * height, 0.0F) {}

void TileAccumulator::add(const ml::SuperResTile& tile, int x, int y) {
    const std::size_t plane = static_cast<std::size_t>(tile.width) * tile.height;
    for (int i = 0; i < tile.height; ++i) {
        const int oy = y + i;
        if (oy < 0 || oy >= height)
            continue;
        for (int j = 0; j < tile.width; ++j) {
            const int ox = x + j;
            if (ox < 0 || ox >= width)
                continue;
            const auto w = static_cast<float>(RealESRGANTiles::weight(j, i, tile.width, tile.height));
            const std::size_t from = static_cast<std::size_t>(i) * tile.width + j;
            const std::size_t p = static_cast<std::size_t>(oy) * width + ox;
            for (std::size_t c = 0; c < 3; ++c) {
                // Values are read as 8-bit channels would be, so a tile blends
                // like the picture it stands for.
                float value = tile.planar[c * plane + from];
                value =
                    std::isnan(value) ? 0.0F : std::clamp(std::round(value * 255.0F), 0.0F, 255.0F) / 255.0F;
                sums[3 * p + c] += value * w;
            }
            weights[p] += w;
        }
    }
}

QImage TileAccumulator::picture(int outputWidth, int outputHeight) const {
    outputWidth = std::min(outputWidth, width);
    outputHeight = std::min(outputHeight, height);
    QImage result(outputWidth, outputHeight, QImage::Format_RGB32);
    if (result.isNull())
        return result;
    const auto byte = [](float value) {
        if (std::isnan(value))
            return 0;
        return static_cast<int>(std::clamp(std::round(value * 255.0F), 0.0F, 255.0F));
    };
    for (int y = 0; y < outputHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < outputWidth; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * width + x;
            const float w = weights[p] > 0 ? weights[p] : 1.0F;
            line[x] = qRgb(byte(sums[3 * p] / w), byte(sums[3 * p + 1] / w), byte(sums[3 * p + 2] / w));
        }
    }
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
    if (canvas.isNull() || source.isNull())
        return source;
    const int sw = std::min(source.width(), width);
    const int sh = std::min(source.height(), height);
    for (int y = 0; y < height; ++y) {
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
    TileAccumulator accumulator(2 * paddedWidth, 2 * paddedHeight);

    struct Place {
        int x = 0;
        int y = 0;
    };
    const std::size_t batch = std::max<std::size_t>(1, model->parallelism());
    const int tiles = tilesX * tilesY;
    for (int first = 0; first < tiles;) {
        std::vector<std::vector<float>> inputs;
        std::vector<Place> places;
        for (; first < tiles && inputs.size() < batch; ++first) {
            checkStop(stop);
            const Place place{(first % tilesX) * RealESRGANTiles::step,
                              (first / tilesX) * RealESRGANTiles::step};
            inputs.push_back(inputArray(canvas, place.x, place.y));
            places.push_back(place);
        }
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
        for (std::size_t k = 0; k < outputs.size(); ++k)
            accumulator.add(outputs[k], 2 * places[k].x, 2 * places[k].y);
    }
    return accumulator.picture(2 * width, 2 * height);
}

} // namespace quillmark
