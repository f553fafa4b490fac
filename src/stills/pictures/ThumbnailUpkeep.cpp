/*
 * Decides which file a still card shows and keeps thumbnails in step with their full-resolution
 * copies. thumbnailDisplayFile reads both pixel sizes and uses thumbnailIsStale to pick the full
 * copy when the thumbnail is missing or stale. regenerateThumbnail repeats that check inside a
 * rewrite claim, writes a 480 px thumbnail and ends the claim whether or not the writer throws.
 */
#include "stills/pictures/ThumbnailUpkeep.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/Text.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillPaths.h"
#include "stills/pictures/ThumbnailRewrites.h"

namespace fs = std::filesystem;

namespace quillmark::StillPixels {

namespace {

constexpr int regeneratedThumbnailPixels = 480;

} // namespace

bool needsThumbnail(const std::string& path) {
    return path.empty() || !existsQuietly(path) || !image(path);
}

bool thumbnailIsStale(int thumbWidth, int thumbHeight, int fullWidth, int fullHeight) {
    // Sides below 2 give no usable aspect ratio, so such pairs never count as stale.
    if (std::min({thumbWidth, thumbHeight, fullWidth, fullHeight}) < 2)
        return false;
    if (std::max(thumbWidth, thumbHeight) + 8 >= std::max(fullWidth, fullHeight))
        return false;
    const double fullAspect = static_cast<double>(fullWidth) / fullHeight;
    const double thumbAspect = static_cast<double>(thumbWidth) / thumbHeight;
    // Rejects an infinite or NaN ratio and full copies at or below 0.05 wide per unit of height.
    if (!std::isfinite(fullAspect) || !std::isfinite(thumbAspect) || !(fullAspect > 0.05))
        return false;
    return fullAspect * 1.04 < thumbAspect;
}

std::optional<ThumbnailDisplay> thumbnailDisplayFile(const std::string& thumbnailPath) {
    const std::string thumbnail = trimmed(thumbnailPath);
    if (thumbnail.empty())
        return std::nullopt;
    // Stays none when the thumbnail is missing or its size cannot be read.
    const auto thumbnailSize = existsQuietly(thumbnail) ? pixelSize(thumbnail) : std::nullopt;
    // The full copy is considered only when it exists and its size reads. Otherwise a readable
    // thumbnail is shown, marked not stale.
    if (const auto full = fullStillURL(thumbnail); full && existsQuietly(*full))
        if (const auto fullSize = pixelSize(full->string())) {
            if (!thumbnailSize)
                return ThumbnailDisplay{full->string(), false};
            if (thumbnailIsStale(thumbnailSize->width, thumbnailSize->height, fullSize->width,
                                 fullSize->height))
                return ThumbnailDisplay{full->string(), true};
            return ThumbnailDisplay{thumbnail, false};
        }
    if (thumbnailSize)
        return ThumbnailDisplay{thumbnail, false};
    return std::nullopt;
}

bool regenerateThumbnail(const std::string& thumbnailPath, const QImage& picture) {
    // Standardising gives the rewrite set one key per file, however the caller spelled the path.
    const std::string path = standardizedPath(thumbnailPath);
    if (path.empty())
        return false;
    // The display check runs while the claim's lock is held, so a concurrent request for the same
    // path cannot pass it at the same time.
    const bool claimed = beginThumbnailRewrite(path, [&] {
        const auto display = thumbnailDisplayFile(path);
        const auto full = fullStillURL(path);
        return display && display->stale && full && existsQuietly(*full);
    });
    if (!claimed)
        return false;
    try {
        writeThumbnail(picture, path, regeneratedThumbnailPixels);
    } catch (...) {
        endThumbnailRewrite(path);
        throw;
    }
    endThumbnailRewrite(path);
    return true;
}

} // namespace quillmark::StillPixels
