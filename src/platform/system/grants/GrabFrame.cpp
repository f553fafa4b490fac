/*
 * Resolves a grant, keeps access open while the injected decoder reads the frame, and returns its
 * picture.
 */
#include "platform/system/grants/GrabFrame.h"

#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"

namespace quillmark {

std::optional<QImage> grabFrame(const std::vector<std::uint8_t>& bookmark, double seconds,
                                const FrameImageSource& frameImage) {
    // Passes false, so a stale grant throws BookmarkError::stale before any access is opened.
    const auto access = PersistentBookmarkAccess::open(resolveBookmark(bookmark, false));
    return frameImage(access->url, seconds);
}

} // namespace quillmark
