/*
 * Opens persistent access to the master and song bookmarks, calls the body with their URLs, and
 * ends access when the function returns. It throws BookmarkError::unavailable when neither
 * bookmark is given.
 */
#include "pipeline/MediaAccess.h"

#include <memory>

#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"

namespace quillmark {

void withMediaAccess(const std::optional<std::vector<std::uint8_t>>& master,
                     const std::optional<std::vector<std::uint8_t>>& song, const MediaAccessBody& body) {
    if (!master && !song)
        throw BookmarkError(BookmarkError::unavailable);
    // Declared master first, so the song's access ends first.
    std::shared_ptr<const PersistentBookmarkAccess> masterAccess;
    if (master)
        masterAccess = PersistentBookmarkAccess::open(resolveBookmark(*master, false));
    std::shared_ptr<const PersistentBookmarkAccess> songAccess;
    if (song)
        songAccess = PersistentBookmarkAccess::open(resolveBookmark(*song, false));

    std::optional<std::filesystem::path> masterURL;
    if (masterAccess)
        masterURL = masterAccess->url;
    // Without a song, the master's URL is passed as the song too. The master bookmark must be
    // present then, since at least one bookmark passed the first check.
    body(masterURL, songAccess ? songAccess->url : masterAccess->url);
}

} // namespace quillmark
