// The reveal actions of the application model: each finds what exists of a
// project's files, shows it in the file manager, or leaves one short
// sentence in the status line.

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <system_error>

#include "app/AppState.h"
#include "app/folders/FolderReveal.h"
#include "app/folders/UserFolders.h"
#include "app/grants/Bookmarks.h"
#include "app/grants/PersistentBookmarkAccess.h"
#include "platform/system/FileRevealer.h"
#include "stills/StillPaths.h"
#include "stills/WallPreview.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view nothingToReveal = "Nothing to reveal yet.";
constexpr std::string_view fileGone = "That file is no longer on disk.";
constexpr std::string_view noCacheFolder = "No cache folder on disk yet.";
constexpr std::string_view cacheFolderGone = "That cache folder is no longer on disk.";

// The sentences a reveal leaves when it finds nothing; only these are
// cleared by a later successful reveal.
constexpr std::array<std::string_view, 18> revealSentences{
    nothingToReveal,
    fileGone,
    "No song file on disk yet.",
    "That song file is no longer on disk.",
    "No vocals file on disk yet.",
    "That vocals file is no longer on disk.",
    "No instrumental file on disk yet.",
    "That instrumental file is no longer on disk.",
    "No stills on disk yet. Generate stills or Run pack first.",
    "Those stills are no longer on disk.",
    "No export folder on disk yet.",
    "That export folder is no longer on disk.",
    noCacheFolder,
    cacheFolderGone,
    "No Share folder yet. Share pack\u2026 writes one inside this pack.",
    "Write the Share folder first.",
    "No full-resolution stills on disk yet.",
    "No full-resolution video on disk yet.",
};

bool existsAt(const fs::path& url) {
    std::error_code ignored;
    return !url.empty() && fs::exists(url, ignored);
}

// The regular file (not a folder) at the trimmed, standardised path.
std::optional<fs::path> existingFile(const fs::path& url) {
    const auto standardized = StillPixels::standardizedPath(url.string());
    std::error_code ignored;
    if (standardized.empty() || !fs::is_regular_file(standardized, ignored))
        return std::nullopt;
    return fs::path(standardized);
}

// The granted path, stale grants accepted; none when the grant does not resolve.
std::optional<fs::path> resolvedOrNone(const std::optional<std::vector<std::uint8_t>>& bookmark) {
    if (!bookmark)
        return std::nullopt;
    try {
        return resolveBookmark(*bookmark, true);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void AppState::reveal(const std::vector<fs::path>& urls) {
    std::vector<fs::path> existing;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(existing), existsAt);
    if (existing.empty()) {
        setStatusMessage(std::string(fileGone));
        return;
    }
    if (services_.revealer)
        services_.revealer->showItems(existing);
    clearRevealNotice();
}

void AppState::clearRevealNotice() {
    if (std::find(revealSentences.begin(), revealSentences.end(), statusMessage_) != revealSentences.end())
        setStatusMessage({});
}

void AppState::reveal(const std::string& path) {
    if (path.empty()) {
        setStatusMessage(std::string(nothingToReveal));
        return;
    }
    reveal(std::vector<fs::path>{fs::path(path)});
}

void AppState::revealBookmark(const std::optional<std::vector<std::uint8_t>>& bookmark) {
    if (!bookmark) {
        setStatusMessage(std::string(nothingToReveal));
        return;
    }
    fs::path url;
    try {
        url = resolveBookmark(*bookmark, true);
    } catch (const std::exception& error) {
        setStatusMessage(isMissingFileError(error) ? std::string(fileGone) : std::string(error.what()));
        return;
    }
    const auto access = PersistentBookmarkAccess::open(url);
    if (existsAt(access->url))
        reveal(std::vector<fs::path>{access->url});
    else
        setStatusMessage(std::string(fileGone));
}

void AppState::revealBookmarkedFile(const std::vector<std::uint8_t>& bookmark,
                                    const std::string& missingMessage) {
    fs::path url;
    try {
        url = resolveBookmark(bookmark, true);
    } catch (const std::exception& error) {
        setStatusMessage(isMissingFileError(error) ? missingMessage : std::string(error.what()));
        return;
    }
    const auto access = PersistentBookmarkAccess::open(url);
    if (const auto file = existingFile(access->url))
        reveal(std::vector<fs::path>{*file});
    else
        setStatusMessage(missingMessage);
}

void AppState::revealExtraClip(std::ptrdiff_t index) {
    const auto* project = selectedProject();
    if (!project || index < 0 || static_cast<std::size_t>(index) >= project->extraClipBookmarks.size()) {
        setStatusMessage(std::string(nothingToReveal));
        return;
    }
    revealBookmark(project->extraClipBookmarks[static_cast<std::size_t>(index)]);
}

fs::path AppState::cacheRoot(const QuillmarkProject& project) const {
    if (auto own = resolvedOrNone(project.cacheBookmark))
        return *own;
    if (auto shared = resolvedOrNone(library_.cacheBookmark))
        return *shared;
    return cachesFolder() / "Quillmark";
}

void AppState::revealStills(const QuillmarkProject* project) {
    if (!project)
        project = selectedProject();
    std::vector<std::string> paths;
    if (project)
        for (const auto& frame : project->frames)
            paths.push_back(frame.thumbnailPath);
    const auto files = WallPreview::stillFiles(paths);
    if (files.empty())
        setStatusMessage(WallPreview::missingStillsMessage(paths));
    else
        reveal(files);
}

void AppState::revealCacheFolder(const QuillmarkProject* project, bool projectCacheCounts) {
    if (!projectCacheCounts)
        project = nullptr;
    else if (!project)
        project = selectedProject();
    // Without a project (or when its own cache does not count) only the
    // application's cache and the default folder are considered.
    QuillmarkProject scope;
    if (project)
        scope.cacheBookmark = project->cacheBookmark;
    const auto defaultFolder =
        CacheFolderReveal::existingDirectory((cachesFolder() / "Quillmark").string()).value_or(fs::path());
    const auto choice = CacheFolderReveal::choice(scope, library_, defaultFolder);
    switch (choice.kind) {
    case CacheFolderReveal::Choice::folder:
        reveal(std::vector<fs::path>{choice.url});
        break;
    case CacheFolderReveal::Choice::message:
        setStatusMessage(choice.text);
        break;
    case CacheFolderReveal::Choice::missing:
        setStatusMessage(std::string(noCacheFolder));
        break;
    case CacheFolderReveal::Choice::gone:
        setStatusMessage(std::string(cacheFolderGone));
        break;
    }
}

} // namespace quillmark
