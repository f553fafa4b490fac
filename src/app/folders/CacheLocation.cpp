/*
 * Chooses a project's cache folder by trying the project's grant, then the library's, then the
 * default cache folder. Stale grants are accepted only for look-ups, and access is opened only for
 * work. Any exception moves on to the next choice.
 */
#include "app/folders/CacheLocation.h"

#include <exception>

#include "platform/system/XdgFolders.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> resolvedFolder(const std::vector<std::uint8_t>& grant, CacheGrantUse use) {
    try {
        const fs::path url = resolveBookmark(grant, use == CacheGrantUse::lookUp);
        if (use == CacheGrantUse::work)
            PersistentBookmarkAccess::open(url);
        return url;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

fs::path cacheLocation(const std::optional<std::vector<std::uint8_t>>& projectGrant,
                       const std::optional<std::vector<std::uint8_t>>& libraryGrant, CacheGrantUse use) {
    // The project grant is tried first, so it wins whenever it resolves.
    for (const auto* grant : {&projectGrant, &libraryGrant})
        if (*grant)
            if (auto folder = resolvedFolder(**grant, use))
                return *folder;
    return quillmarkCacheFolder();
}

} // namespace quillmark
