#pragma once

// The one loader behind every card picture: a process-wide picture cache
// keyed by file path (exactly as the caller gives it), reused when a cached
// picture is large enough, else a downscaled decode through the decode gate.

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>

#include <QImage>

#include "platform/image/ImageCache.h"

namespace quillmark {

// At most 100 pictures and 64 MiB of estimated pixels.
image::ImageCache& thumbnailImageCache();

// The longer side of a picture in pixels (0 for a null picture).
int largestPixelDimension(const QImage& picture);

// 4 × longer side × shorter side (a shorter side below 2 counts as 1); at
// least 1.
std::size_t thumbnailCacheCost(const QImage& picture);

// A picture of at least `maxPixel` on its longer side (within 4 px) for the
// file: the cached one when it fits, else a decode at max(maxPixel, 32) that
// replaces the cache entry. None for no or an empty path, a file that does
// not decode, or a stop before the decode (a picture decoded meanwhile by
// another caller is still returned). A decode that has started finishes.
std::optional<QImage> loadThumbnail(const std::optional<std::string>& path, int maxPixel,
                                    std::stop_token stop);

// A still card's picture: 640 px through the loader, else the whole file
// decoded (and cached under a non-empty path); none once `stop` is
// requested before a decode. Blocks: call it off the main thread.
std::optional<QImage> loadThumbnail(const std::string& path, std::stop_token stop = {});

} // namespace quillmark
