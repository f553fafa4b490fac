// The reveals of files, grants and folders: each finds what exists, shows it
// in the file manager, or leaves one short sentence in the status line.

#include <algorithm>
#include <exception>
#include <iterator>
#include <string_view>
#include <system_error>

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/folders/CacheLocation.h"
#include "app/folders/FolderActions.h"
#include "app/folders/FolderReveal.h"
#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"
#include "platform/system/FileRevealer.h"
#include "platform/system/XdgFolders.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"
#include "stills/pictures/StillPaths.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view nothingToReveal = "Nothing to reveal yet.";
constexpr std::string_view fileGone = "That file is no longer on disk.";
constexpr std::string_view noCacheFolder = "No cache folder on disk yet.";
constexpr std::string_view cacheFolderGone = "That cache folder is no longer on disk.";
constexpr const char* exportFolderGone = "That export folder is no longer on disk.";

// Error codes are swallowed, so an unreadable path counts as absent; an empty path is rejected
// before the filesystem is touched.
bool existsAt(const fs::path& url) {
    std::error_code ignored;
    return !url.empty() && fs::exists(url, ignored);
}

// The regular file (not a folder) at the trimmed, standardised path.
std::optional<fs::path> existingFile(const fs::path& url) {
    // An empty standardised path, or anything other than a regular file such as a folder, yields
    // nothing.
    const auto standardized = StillPixels::standardizedPath(url.string());
    std::error_code ignored;
    if (standardized.empty() || !fs::is_regular_file(standardized, ignored))
        return std::nullopt;
    return fs::path(standardized);
}

} // namespace

// Paths that no longer exist are filtered out, and if none remain the status says fileGone. When
// the revealer seam is unset nothing opens, yet an earlier not-found notice is still cleared.
void FolderActions::reveal(const std::vector<fs::path>& urls) {
    std::vector<fs::path> existing;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(existing), existsAt);
    if (existing.empty()) {
        store_.setStatus(std::string(fileGone), StatusNotice::revealNotFound);
        return;
    }
    if (store_.services().seams.revealer)
        store_.services().seams.revealer->showItems(existing);
    clearRevealNotice();
}

// Only a status raised by a failed reveal is cleared, so unrelated status text set elsewhere
// survives a successful reveal.
void FolderActions::clearRevealNotice() {
    if (store_.statusNotice() == StatusNotice::revealNotFound)
        store_.setStatus({});
}

void FolderActions::reveal(const std::string& path) {
    if (path.empty()) {
        store_.setStatus(std::string(nothingToReveal), StatusNotice::revealNotFound);
        return;
    }
    reveal(std::vector<fs::path>{fs::path(path)});
}

// Shared grant resolution for reveals. A missing target shows the caller's message tagged
// revealNotFound, and any other failure shows the exception text untagged. Both cases return null,
// so callers just stop.
std::shared_ptr<const PersistentBookmarkAccess>
FolderActions::openForReveal(const std::vector<std::uint8_t>& bookmark, const std::string& missingMessage) {
    fs::path url;
    try {
        url = resolveBookmark(bookmark, true);
    } catch (const std::exception& error) {
        if (isMissingFileError(error))
            store_.setStatus(missingMessage, StatusNotice::revealNotFound);
        else
            store_.setStatus(error.what());
        return nullptr;
    }
    return PersistentBookmarkAccess::open(url);
}

// Unlike revealBookmarkedFile and revealBookmarkedFolder, this accepts whatever exists at the
// resolved path, file or folder.
void FolderActions::revealBookmark(const std::optional<std::vector<std::uint8_t>>& bookmark) {
    if (!bookmark) {
        store_.setStatus(std::string(nothingToReveal), StatusNotice::revealNotFound);
        return;
    }
    const auto access = openForReveal(*bookmark, std::string(fileGone));
    if (!access)
        return;
    if (existsAt(access->url))
        reveal(std::vector<fs::path>{access->url});
    else
        store_.setStatus(std::string(fileGone), StatusNotice::revealNotFound);
}

void FolderActions::revealBookmarkedFile(const std::vector<std::uint8_t>& bookmark,
                                         const std::string& missingMessage) {
    const auto access = openForReveal(bookmark, missingMessage);
    if (!access)
        return;
    if (const auto file = existingFile(access->url))
        reveal(std::vector<fs::path>{*file});
    else
        store_.setStatus(missingMessage, StatusNotice::revealNotFound);
}

void FolderActions::revealBookmarkedFolder(const std::vector<std::uint8_t>& bookmark,
                                           const std::string& missingMessage) {
    const auto access = openForReveal(bookmark, missingMessage);
    if (!access)
        return;
    std::error_code ignored;
    if (fs::is_directory(access->url, ignored))
        reveal(std::vector<fs::path>{access->url});
    else
        store_.setStatus(missingMessage, StatusNotice::revealNotFound);
}

void FolderActions::revealExportFolder(const QuillmarkProject* given) {
    const QuillmarkProject* project = given != nullptr ? given : store_.selectedProject();
    // The project's output grant is preferred; otherwise the library's export grant is used, even
    // when a project is present.
    const auto& grant = project != nullptr && project->outputBookmark ? project->outputBookmark
                                                                      : store_.library().exportBookmark;
    const std::string path = project != nullptr ? project->lastExportFolderPath : std::string();
    // Only the presence of a grant is passed: the stored path decides first, and the grant is used
    // only when that path is blank.
    const ExportFolderReveal::Choice choice = ExportFolderReveal::choice(path, grant.has_value());
    switch (choice.kind) {
    case ExportFolderReveal::Choice::folder:
        reveal(std::vector<fs::path>{choice.url});
        return;
    case ExportFolderReveal::Choice::gone:
        store_.setStatus(exportFolderGone, StatusNotice::revealNotFound);
        return;
    case ExportFolderReveal::Choice::bookmark:
        revealBookmarkedFolder(*grant, exportFolderGone);
        return;
    case ExportFolderReveal::Choice::missing:
        store_.setStatus("No export folder on disk yet.", StatusNotice::revealNotFound);
        return;
    }
}

void FolderActions::revealExtraClip(std::ptrdiff_t index) {
    const auto* project = store_.selectedProject();
    // The index is checked against both ends before the signed-to-unsigned cast, so a negative
    // index never wraps to a huge value.
    if (!project || index < 0 || static_cast<std::size_t>(index) >= project->extraClipBookmarks.size()) {
        store_.setStatus(std::string(nothingToReveal), StatusNotice::revealNotFound);
        return;
    }
    revealBookmark(project->extraClipBookmarks[static_cast<std::size_t>(index)]);
}

fs::path FolderActions::cacheRoot(const QuillmarkProject& project) const {
    // Resolves the project's cache grant, falling back to the library's, in lookUp mode;
    // revealSong uses the result to find the audio proxy.
    return cacheLocation(project.cacheBookmark, store_.library().cacheBookmark, CacheGrantUse::lookUp);
}

void FolderActions::revealCacheFolder(const QuillmarkProject* project, bool projectCacheCounts) {
    // When projectCacheCounts is false, even an explicitly given project is dropped, leaving only
    // the library grant and the default folder.
    if (!projectCacheCounts)
        project = nullptr;
    else if (!project)
        project = store_.selectedProject();
    // Without a project (or when its own cache does not count) only the
    // application's cache and the default folder are considered.
    QuillmarkProject scope;
    // scope is an otherwise empty project that carries only the cache grant, the one field
    // CacheFolderReveal::choice reads from it.
    if (project)
        scope.cacheBookmark = project->cacheBookmark;
    const auto defaultFolder =
        CacheFolderReveal::existingDirectory(quillmarkCacheFolder().string()).value_or(fs::path());
    const auto choice = CacheFolderReveal::choice(scope, store_.library(), defaultFolder);
    switch (choice.kind) {
    case CacheFolderReveal::Choice::folder:
        reveal(std::vector<fs::path>{choice.url});
        break;
    case CacheFolderReveal::Choice::message:
        // A grant-resolution error is shown verbatim without the revealNotFound tag, so a later
        // successful reveal does not clear it.
        store_.setStatus(choice.text);
        break;
    case CacheFolderReveal::Choice::missing:
        store_.setStatus(std::string(noCacheFolder), StatusNotice::revealNotFound);
        break;
    case CacheFolderReveal::Choice::gone:
        store_.setStatus(std::string(cacheFolderGone), StatusNotice::revealNotFound);
        break;
    }
}

void FolderActions::openURL(const std::string& link) {
    // Without an openURL seam, the request is dropped silently.
    if (store_.services().seams.openURL)
        store_.services().seams.openURL(link);
}

} // namespace quillmark
