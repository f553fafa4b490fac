#pragma once

// The Studio 2× engine: the spatial scaler in one pass for stills up to 2048
// pixels per side, and in tiles (SpatialTilePlan) for larger stills, of which
// only each scaled tile's core reaches the output. Every shortfall gives no
// picture; the local upscale turns that into its message.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include <QImage>

#include "platform/scaler/SpatialScaler.h"

namespace quillmark {

class TiledSpatialUpscaler {
  public:
    using ScalerFactory = std::function<std::shared_ptr<SpatialScaler>(const SpatialScalerSizes&)>;

    static constexpr int maximumOutputSide = 16384;

    // With the edge-adaptive spatial scaler.
    TiledSpatialUpscaler();
    // With another scaler (tests use a nearest-neighbour one).
    explicit TiledSpatialUpscaler(ScalerFactory factory);
    TiledSpatialUpscaler(const TiledSpatialUpscaler&) = delete;
    TiledSpatialUpscaler& operator=(const TiledSpatialUpscaler&) = delete;

    // The engine of the process, with its one-entry scaler cache.
    static TiledSpatialUpscaler& shared();

    // The picture scaled by `scale` (above 1.01; tiling only for 1.9…2.001),
    // odd sides first losing their last pixel; none on any shortfall or when
    // `stop` is requested between tiles.
    std::optional<QImage> upscale(const QImage& picture, double scale, std::stop_token stop = {});

    // One scaler pass of the whole picture.
    std::optional<QImage> singlePass(const QImage& picture, double scale);
    // The picture doubled tile by tile; checks `stop` before every tile.
    std::optional<QImage> tiledDouble(const QImage& picture, std::stop_token stop);
    // The scaler for these sizes from the one-entry cache, made (outside the
    // lock) and cached on a miss; none outside the scaler's limits.
    std::shared_ptr<SpatialScaler> cachedScaler(const SpatialScalerSizes& sizes);
    // The key of the cached scaler; empty before the first one.
    std::string cachedKey() const;

    // "1984x1000-3968x2000".
    static std::string sizeKey(const SpatialScalerSizes& sizes);
    // Width and height reduced to even; the picture itself when both are
    // even; none when a side would be below 2.
    static std::optional<QImage> evenCropped(const QImage& picture);
    // The rectangle copied out; none unless it lies inside the picture.
    static std::optional<QImage> tileImage(const QImage& picture, int x, int y, int width, int height);

  private:
    ScalerFactory factory_;
    mutable std::mutex cacheLock_;
    std::string cacheKey_;
    std::shared_ptr<SpatialScaler> cachedScaler_;
};

} // namespace quillmark
