/*
 * Decides, without creating anything, what a request to show the cache folder or the export folder
 * should find, and picks a writable default export root. On the cache side, bookmarkTarget folds
 * grant resolution into a found folder, a missing target or an error text. choice then asks the
 * project's grant, then the library's grant, then the default folder. On the export side, a stored
 * path and a grant flag become a Choice, and defaultExportRoot tries candidateRoots in order,
 * creating each one.
 */
#include "app/folders/FolderReveal.h"

#include <system_error>

#include "platform/foundation/ExistingDirectory.h"
#include "platform/foundation/Text.h"
#include "platform/system/XdgFolders.h"
#include "platform/system/grants/Bookmarks.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace CacheFolderReveal {

std::optional<fs::path> existingDirectory(std::string_view path) {
    return quillmark::existingDirectory(path);
}

BookmarkTarget bookmarkTarget(const std::vector<std::uint8_t>& bookmark) {
    fs::path url;
    try {
        url = resolveBookmark(bookmark, true);
    } catch (const std::exception& error) {
        // A vanished target is not shown as an error: it maps to missing, just like a resolved
        // grant that no longer names a folder.
        if (isMissingFileError(error))
            return {BookmarkTarget::missing, {}, {}};
        return {BookmarkTarget::message, {}, error.what()};
    }
    if (auto folder = existingDirectory(url.string()))
        return {BookmarkTarget::found, *folder, {}};
    return {BookmarkTarget::missing, {}, {}};
}

Choice choice(const QuillmarkProject& project, const LibraryLocations& library,
              const fs::path& defaultFolder) {
    // The first grant that is present decides the outcome, even when it is gone or fails, because
    // bookmarkTarget never yields absent.
    for (const auto* grant : {&project.cacheBookmark, &library.cacheBookmark}) {
        if (!*grant)
            continue;
        const BookmarkTarget target = bookmarkTarget(**grant);
        switch (target.kind) {
        case BookmarkTarget::found:
            return {Choice::folder, target.url, {}};
        case BookmarkTarget::message:
            return {Choice::message, {}, target.text};
        case BookmarkTarget::missing:
            return {Choice::gone, {}, {}};
        case BookmarkTarget::absent:
            break;
        }
    }
    // The default folder is only reached when neither grant is present, and a folder that is not
    // there gives missing rather than gone.
    if (auto folder = existingDirectory(defaultFolder.string()))
        return {Choice::folder, *folder, {}};
    return {Choice::missing, {}, {}};
}

} // namespace CacheFolderReveal

namespace ExportFolderReveal {

std::vector<fs::path> candidateRoots() {
    std::vector<fs::path> roots;
    if (const auto movies = moviesFolder())
        roots.push_back(*movies / "Quillmark Exports");
    if (const auto documents = documentsFolder())
        roots.push_back(*documents / "Quillmark");
    roots.push_back(applicationSupportFolder() / "Quillmark" / "Exports");
    return roots;
}

fs::path defaultExportRoot() {
    const auto roots = candidateRoots();
    for (const auto& root : roots) {
        std::error_code error;
        // Creation errors land in error instead of throwing, so a root that cannot be created or
        // written simply moves the loop on.
        fs::create_directories(root, error);
        if (!error && isWritableFolder(root))
            return root;
    }
    // candidateRoots always appends the application-support root, so roots is never empty and
    // back() is valid here.
    return ensureDirectory(roots.back());
}

Choice choice(std::string_view path, bool bookmark) {
    // A blank or whitespace-only path means nothing was recorded: the result is bookmark when a
    // grant exists, otherwise missing. A recorded path that is no longer a folder gives gone.
    if (trimmed(path).empty())
        return {bookmark ? Choice::bookmark : Choice::missing, {}};
    if (auto folder = CacheFolderReveal::existingDirectory(path))
        return {Choice::folder, *folder};
    return {Choice::gone, {}};
}

std::string displayName(std::string_view project, std::string_view library) {
    if (!project.empty())
        return std::string(project);
    if (!library.empty())
        return std::string(library);
    return "Quillmark Exports";
}

} // namespace ExportFolderReveal

} // namespace quillmark
