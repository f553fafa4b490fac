/*
 * Turns paths into grant bytes and back, through the grant layer, and sorts out which exceptions
 * mean a missing file.
 */
#include "platform/system/grants/Bookmarks.h"

#include <system_error>

#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Grants.h"

namespace quillmark {

std::vector<std::uint8_t> makeBookmark(const std::filesystem::path& url) {
    return makeGrant(url);
}

std::filesystem::path resolveBookmark(const std::vector<std::uint8_t>& bookmark, bool allowStale) {
    ResolvedGrant resolved = resolveGrant(bookmark);
    // A stale grant still resolves to a path; whether to accept it is decided here by the caller's
    // flag.
    if (resolved.isStale && !allowStale)
        throw BookmarkError(BookmarkError::stale);
    return std::move(resolved.path);
}

bool isMissingFileError(const std::exception& error) {
    // BookmarkError is tested first, so none of its cases ever counts as a missing file.
    if (dynamic_cast<const BookmarkError*>(&error) != nullptr)
        return false;
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    // Matches any system_error with that code, FileAccessError included.
    return system != nullptr && system->code() == std::errc::no_such_file_or_directory;
}

} // namespace quillmark
