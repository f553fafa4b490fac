/*
 * Resolves an optional file grant into a path, an existence flag and an error text, turning every
 * failure into data. No grant and a missing-file failure both give the empty status, other
 * failures carry their message, and a resolved grant reports whether a regular file is there.
 */
#include "app/grants/BookmarkedFileStatus.h"

#include <exception>
#include <filesystem>

#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"

namespace quillmark {

BookmarkedFileStatus bookmarkedFileStatus(const std::optional<std::vector<std::uint8_t>>& bookmark) {
    if (!bookmark)
        return {};
    std::filesystem::path url;
    try {
        url = resolveBookmark(*bookmark, true);
    } catch (const std::exception& error) {
        if (isMissingFileError(error))
            return {};
        return {std::nullopt, false, std::string(error.what())};
    }
    const auto access = PersistentBookmarkAccess::open(url);
    std::error_code ignored;
    const bool isFile = std::filesystem::is_regular_file(access->url, ignored);
    return {access->url.string(), isFile, std::nullopt};
}

} // namespace quillmark
