/*
 * Walks the entries in order and rewrites each thumbnail whose display file is stale from a
 * 480-pixel image of that file. For each rewritten still marked dark it gathers a fresh glance.
 */
#include "app/intake/StaleThumbnails.h"

#include <exception>

#include "platform/foundation/Cancelled.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/ThumbnailCache.h"
#include "stills/pictures/ThumbnailUpkeep.h"

namespace quillmark {

namespace {
constexpr int thumbnailPixels = 480;
} // namespace

std::map<Uuid, WallPreview::Glance> refreshStaleThumbnails(const std::vector<ThumbnailPassEntry>& entries,
                                                           std::stop_token stop) {
    std::map<Uuid, WallPreview::Glance> glances;
    for (const ThumbnailPassEntry& entry : entries) {
        // Checked before each entry; a stop throws Cancelled, and the glances gathered so far go
        // with it.
        checkStop(stop);
        const auto display = StillPixels::thumbnailDisplayFile(entry.path);
        if (!display || !display->stale)
            continue;
        const auto picture = StillPixels::thumbnailImage(display->path, thumbnailPixels);
        if (!picture)
            continue;
        try {
            if (!StillPixels::regenerateThumbnail(entry.path, *picture))
                continue;
        } catch (const std::exception&) {
            // The old thumbnail stays; the next pass tries again.
            continue;
        }
        // The cache entry is dropped only after a successful rewrite, so the old cached image is
        // not shown again.
        thumbnailImageCache().remove(entry.path);
        if (entry.dark)
            glances[entry.stillID] = WallPreview::glance(*picture);
    }
    return glances;
}

} // namespace quillmark
