/*
 * Enlarges stills with the spatial scaler. upscale crops to even sides and scales in one pass when
 * both sides fit a 2048-pixel tile. Otherwise it only doubles, through tiledDouble, which cuts the
 * still with SpatialTilePlan, doubles each padded tile with singlePass and copies only the tile
 * cores into the output. One scaler, for the last sizes asked for, is kept in cachedScaler_ under
 * cacheLock_, so tiles of equal size reuse it.
 */
#include "stills/upscale/TiledSpatialUpscaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QColorSpace>
#include <fmt/format.h>

#include "stills/upscale/SpatialTilePlan.h"

namespace quillmark {

namespace {

// For an odd value this drops one pixel: 1001 becomes 1000.
int even(int value) {
    return value - value % 2;
}

QImage::Format workingFormat(const QImage& picture) {
    // Both formats use 4 bytes per pixel, which the 4 × width copies in tiledDouble rely on.
    return picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

} // namespace

TiledSpatialUpscaler::TiledSpatialUpscaler() : TiledSpatialUpscaler(&SpatialScaler::make) {}

TiledSpatialUpscaler::TiledSpatialUpscaler(ScalerFactory factory) : factory_(std::move(factory)) {}

TiledSpatialUpscaler& TiledSpatialUpscaler::shared() {
    static TiledSpatialUpscaler engine;
    return engine;
}

std::string TiledSpatialUpscaler::sizeKey(const SpatialScalerSizes& sizes) {
    return fmt::format("{}x{}-{}x{}", sizes.inputWidth, sizes.inputHeight, sizes.outputWidth,
                       sizes.outputHeight);
}

std::string TiledSpatialUpscaler::cachedKey() const {
    const std::lock_guard lock(cacheLock_);
    return cacheKey_;
}

std::optional<QImage> TiledSpatialUpscaler::upscale(const QImage& picture, double scale,
                                                    std::stop_token stop) {
    // The negated test also refuses a NaN scale.
    if (!(scale > 1.01) || !SpatialScaler::deviceAvailable())
        return std::nullopt;
    const std::optional<QImage> even = evenCropped(picture);
    if (!even)
        return std::nullopt;
    if (even->width() > SpatialTilePlan::maximumTile || even->height() > SpatialTilePlan::maximumTile) {
        // Large stills are only doubled; scales from 1.9 to 2.001 count as 2.
        if (scale < 1.9 || scale > 2.001)
            return std::nullopt;
        return tiledDouble(*even, stop);
    }
    return singlePass(*even, scale);
}

std::optional<QImage> TiledSpatialUpscaler::evenCropped(const QImage& picture) {
    const int width = even(picture.width());
    const int height = even(picture.height());
    if (picture.isNull() || width < 2 || height < 2)
        return std::nullopt;
    // An already even still is returned without a copy.
    if (width == picture.width() && height == picture.height())
        return picture;
    return picture.copy(0, 0, width, height);
}

std::optional<QImage> TiledSpatialUpscaler::singlePass(const QImage& picture, double scale) {
    if (!SpatialScaler::deviceAvailable() || picture.isNull())
        return std::nullopt;
    const int width = picture.width();
    const int height = picture.height();
    // Scales are capped at 2, and those from 1.9 on snap to exactly 2×. Example: 1000 × 800 at 1.5
    // gives 1500 × 1200; at 1.95 it gives 2000 × 1600.
    const double s = std::min(scale, 2.0);
    int outputWidth = static_cast<int>(std::floor(s * width));
    int outputHeight = static_cast<int>(std::floor(s * height));
    if (s >= 1.9) {
        outputWidth = 2 * width;
        outputHeight = 2 * height;
    }
    outputWidth = even(outputWidth);
    outputHeight = even(outputHeight);
    // An output that does not grow on both axes is refused: 50 pixels at 1.02 floor to 51, round
    // down to 50 and fail.
    if (outputWidth <= width || outputHeight <= height || outputWidth > maximumOutputSide ||
        outputHeight > maximumOutputSide || static_cast<double>(outputWidth) / width > 2.001 ||
        static_cast<double>(outputHeight) / height > 2.001)
        return std::nullopt;
    const std::shared_ptr<SpatialScaler> scaler =
        cachedScaler(SpatialScalerSizes{width, height, outputWidth, outputHeight});
    if (!scaler)
        return std::nullopt;
    QImage output = scaler->scale(picture);
    if (output.isNull() || output.width() != outputWidth || output.height() != outputHeight)
        return std::nullopt;
    return output;
}

std::shared_ptr<SpatialScaler> TiledSpatialUpscaler::cachedScaler(const SpatialScalerSizes& sizes) {
    // The key holds input and output sizes, such as "1000x800-2000x1600", so a scaler is reused
    // only for exactly the same sizes.
    const std::string key = sizeKey(sizes);
    {
        const std::lock_guard lock(cacheLock_);
        if (cachedScaler_ && cacheKey_ == key)
            return cachedScaler_;
    }
    // The lock is not held while the scaler is made, so two callers may both make one; the later
    // store stays cached.
    if (!SpatialScaler::supports(sizes))
        return nullptr;
    std::shared_ptr<SpatialScaler> made = factory_(sizes);
    if (!made)
        return nullptr;
    const std::lock_guard lock(cacheLock_);
    cacheKey_ = key;
    cachedScaler_ = made;
    return made;
}

std::optional<QImage> TiledSpatialUpscaler::tileImage(const QImage& picture, int x, int y, int width,
                                                      int height) {
    // A tile reaching outside the picture is refused rather than clipped.
    if (width < 1 || height < 1 || x < 0 || y < 0 || x + width > picture.width() ||
        y + height > picture.height())
        return std::nullopt;
    QImage tile = picture.copy(x, y, width, height);
    if (tile.isNull())
        return std::nullopt;
    return tile;
}

std::optional<QImage> TiledSpatialUpscaler::tiledDouble(const QImage& picture, std::stop_token stop) {
    const std::vector<SpatialTilePlan::Span> columns = SpatialTilePlan::spans(picture.width());
    const std::vector<SpatialTilePlan::Span> rows = SpatialTilePlan::spans(picture.height());
    if (columns.empty() || rows.empty())
        return std::nullopt;
    const int outputWidth = 2 * picture.width();
    const int outputHeight = 2 * picture.height();
    if (outputWidth > maximumOutputSide || outputHeight > maximumOutputSide)
        return std::nullopt;
    const QImage::Format format = workingFormat(picture);
    const QImage source = picture.convertToFormat(format);
    QImage output(outputWidth, outputHeight, format);
    if (output.isNull())
        return std::nullopt;
    // Pixels no core covers stay zero.
    output.fill(0);
    // The colour space is carried over, since the output is assembled from raw pixels.
    output.setColorSpace(picture.colorSpace());
    for (const auto& row : rows) {
        for (const auto& column : columns) {
            if (stop.stop_requested())
                return std::nullopt;
            // The tile is the core plus its pads: for span (1920, 1920, 64, 64) it starts at 1856
            // and is 2048 wide.
            const std::optional<QImage> tile =
                tileImage(source, column.origin - column.padBefore, row.origin - row.padBefore,
                          column.padBefore + column.length + column.padAfter,
                          row.padBefore + row.length + row.padAfter);
            if (!tile)
                return std::nullopt;
            const std::optional<QImage> scaled = singlePass(*tile, 2.0);
            // A scaled tile may fall up to 2 pixels short of its leading pad and core; the copy
            // below is cut to what it holds.
            if (!scaled || scaled->width() + 2 < 2 * (column.padBefore + column.length) ||
                scaled->height() + 2 < 2 * (row.padBefore + row.length))
                return std::nullopt;
            const QImage placed = scaled->convertToFormat(format);
            // Only the core is copied: the pads were scaled for context only.
            const int fromX = 2 * column.padBefore;
            const int fromY = 2 * row.padBefore;
            const int width = std::min(2 * column.length, placed.width() - fromX);
            const int height = std::min(2 * row.length, placed.height() - fromY);
            for (int i = 0; i < height; ++i) {
                const uchar* from = placed.constScanLine(fromY + i) + 4 * fromX;
                uchar* to = output.scanLine(2 * row.origin + i) + 4 * (2 * column.origin);
                std::memcpy(to, from, static_cast<std::size_t>(4 * width));
            }
        }
    }
    return output;
}

} // namespace quillmark
