/*
 * Loads card pictures through one process-wide cache keyed by the caller's exact path string. A
 * request first looks for a cached picture whose longer side reaches the asked size within 4 px.
 * Otherwise it takes a slot from the shared decode gate, looks in the cache again, decodes a
 * downscaled picture and stores it. The two-argument loader asks for 640 px and falls back to
 * decoding the whole file when that fails. The slot taken from the gate is given back on every
 * path, including when the decoder throws.
 */
#include "stills/pictures/ThumbnailCache.h"

#include <algorithm>

#include "stills/pictures/StillImages.h"
#include "stills/pictures/ThumbnailDecodeGate.h"

namespace quillmark {

namespace {

constexpr std::size_t cacheCountLimit = 100;
constexpr std::size_t cacheCostLimit = 64 * 1024 * 1024;
constexpr int cardPixels = 640;

// A cached picture serves only when its longer side plus 4 reaches maxPixel: a 638 px picture
// serves a 640 request (642 ≥ 640), a 630 px one does not (634).
std::optional<QImage> fitting(const std::string& path, int maxPixel) {
    auto cached = thumbnailImageCache().object(path);
    if (cached && largestPixelDimension(*cached) + 4 >= maxPixel)
        return cached;
    return std::nullopt;
}

void store(const std::string& path, const QImage& picture) {
    thumbnailImageCache().insert(path, picture, thumbnailCacheCost(picture));
}

} // namespace

image::ImageCache& thumbnailImageCache() {
    static image::ImageCache cache(cacheCountLimit, cacheCostLimit);
    return cache;
}

int largestPixelDimension(const QImage& picture) {
    return std::max(picture.width(), picture.height());
}

// Example: 640×480 costs 4×640×480 = 1,228,800. A null picture has both sides 0, so the short side
// becomes 1 and the cost 0, which the last line raises to 1.
std::size_t thumbnailCacheCost(const QImage& picture) {
    const long longer = largestPixelDimension(picture);
    long shorter = std::min(picture.width(), picture.height());
    if (shorter < 2)
        shorter = 1;
    const long cost = 4 * longer * shorter;
    return cost > 0 ? static_cast<std::size_t>(cost) : 1;
}

std::optional<QImage> loadThumbnail(const std::optional<std::string>& path, int maxPixel,
                                    std::stop_token stop) {
    if (!path || path->empty())
        return std::nullopt;
    // The cache is checked before the stop token, so a stopped caller still gets a picture that is
    // already cached.
    if (auto cached = fitting(*path, maxPixel))
        return cached;
    if (stop.stop_requested())
        return std::nullopt;

    ThumbnailDecodeGate& gate = ThumbnailDecodeGate::shared();
    // A caller stopped while queued holds no slot and gets only what the cache holds by then.
    if (!gate.acquire(stop))
        return fitting(*path, maxPixel);
    // Another caller may have decoded the file while this one waited.
    if (auto cached = fitting(*path, maxPixel)) {
        gate.release();
        return cached;
    }
    std::optional<QImage> decoded;
    // Asks for at least 32 px even when a smaller size is requested. The catch gives the slot back
    // before rethrowing; without it a throwing decode would keep a slot held for good.
    try {
        decoded = StillPixels::thumbnailImage(*path, std::max(maxPixel, 32));
    } catch (...) {
        gate.release();
        throw;
    }
    gate.release();
    if (!decoded)
        return std::nullopt;
    store(*path, *decoded);
    return decoded;
}

// The whole-file decode runs only when the 640 px loader yields nothing and no stop was requested.
// The result is cached, so a later request can reuse it when it is large enough.
std::optional<QImage> loadThumbnail(const std::string& path, std::stop_token stop) {
    if (auto loaded = loadThumbnail(std::optional(path), cardPixels, stop))
        return loaded;
    if (stop.stop_requested())
        return std::nullopt;
    auto whole = StillPixels::image(path);
    if (!whole)
        return std::nullopt;
    // An empty path is never stored, because that key is shared by every caller without a path.
    if (!path.empty())
        store(path, *whole);
    return whole;
}

} // namespace quillmark
