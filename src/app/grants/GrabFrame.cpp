/*
 * Resolves a frame's grant with the flag false, opens access to it, and asks the given frame
 * source for the image at the given second.
 */
#include "app/grants/GrabFrame.h"

#include "app/grants/Bookmarks.h"
#include "app/grants/PersistentBookmarkAccess.h"

namespace quillmark {

std::optional<QImage> grabFrame(const std::vector<std::uint8_t>& bookmark, double seconds,
                                const FrameImageSource& frameImage) {
    const auto access = PersistentBookmarkAccess::open(resolveBookmark(bookmark, false));
    return frameImage(access->url, seconds);
}

} // namespace quillmark
