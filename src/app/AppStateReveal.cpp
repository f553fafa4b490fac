// The reveal actions of the application model: each finds what exists of a
// project's files, shows it in the file manager, or leaves one short
// sentence in the status line.

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <string_view>
#include <system_error>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "analysis/audio/VocalStemSplitter.h"
#include "app/AppState.h"
#include "app/folders/FolderReveal.h"
#include "platform/system/XdgFolders.h"
#include "app/grants/BookmarkedFileStatus.h"
#include "app/grants/Bookmarks.h"
#include "app/grants/PersistentBookmarkAccess.h"
#include "app/tasks/MainThread.h"
#include "ingest/CacheKey.h"
#include "platform/system/FileRevealer.h"
#include "stills/StillPaths.h"
#include "stills/VideoSizes.h"
#include "stills/WallPreview.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view nothingToReveal = "Nothing to reveal yet.";
constexpr std::string_view fileGone = "That file is no longer on disk.";
constexpr std::string_view noCacheFolder = "No cache folder on disk yet.";
constexpr std::string_view cacheFolderGone = "That cache folder is no longer on disk.";
constexpr std::string_view noSong = "No song file on disk yet.";
constexpr std::string_view songGone = "That song file is no longer on disk.";
constexpr std::string_view noFullStills = "No full-resolution stills on disk yet.";
constexpr std::string_view noFullVideo = "No full-resolution video on disk yet.";

// The sentences a reveal leaves when it finds nothing; only these are
// cleared by a later successful reveal.
constexpr std::array<std::string_view, 18> revealSentences{
    nothingToReveal,
    fileGone,
    noSong,
    songGone,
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
    noFullStills,
    noFullVideo,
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
    return quillmarkCacheFolder();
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
        CacheFolderReveal::existingDirectory(quillmarkCacheFolder().string()).value_or(fs::path());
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

void AppState::revealSong(const QuillmarkProject* given) {
    const auto* found = given ? given : selectedProject();
    if (!found) {
        setStatusMessage(std::string(noSong));
        return;
    }
    const QuillmarkProject project = *found;
    if (project.audioBookmark) {
        revealBookmarkedFile(*project.audioBookmark, std::string(songGone));
        return;
    }

    // Without a song of its own the project's song is the master's sound.
    const auto masterStatus = bookmarkedFileStatus(project.sourceBookmark);
    const std::string masterPath = masterStatus.path.value_or("");
    std::optional<std::string> proxyPath;
    if (const auto proxy = MasterOpen::audioProxyURL(masterPath, cacheRoot(project)))
        if (const auto file = VocalStemSplitter::existingFile(proxy->string()))
            proxyPath = file->string();
    std::optional<std::string> previewPath;
    if (selectedProjectID_ == project.id && master.resolvedPreviewURL)
        previewPath = master.resolvedPreviewURL->string();

    VocalStemSplitter::SongFileCandidates candidates;
    candidates.storedPath = project.lastTranscriptPath;
    candidates.secondPath = proxyPath;
    candidates.candidatePath = previewPath;
    candidates.fallbackPath = masterPath;
    candidates.allowsFallback = masterStatus.exists;
    if (const auto song = VocalStemSplitter::songFile(candidates)) {
        const bool isMaster = masterStatus.exists && StillPixels::standardizedPath(song->string()) ==
                                                         StillPixels::standardizedPath(masterPath);
        if (isMaster && project.sourceBookmark)
            revealBookmarkedFile(*project.sourceBookmark, std::string(songGone));
        else
            reveal(std::vector<fs::path>{*song});
        return;
    }
    if (masterStatus.errorText)
        setStatusMessage(*masterStatus.errorText);
    else if (project.sourceBookmark || !project.lastTranscriptPath.empty())
        setStatusMessage(std::string(songGone));
    else
        setStatusMessage(std::string(noSong));
}

std::optional<fs::path> AppState::stemURL(const QuillmarkProject& project, bool instrumental) const {
    const std::string& folderName = project.stemsFolder.empty() ? library_.stemsFolder : project.stemsFolder;
    const fs::path cacheFile =
        VocalStemSplitter::cacheFolder(project) / (instrumental ? "instrumental.wav" : "vocals.wav");
    const auto exportStems = VocalStemSplitter::projectStemsFolder(project.lastExportFolderPath, folderName);
    const std::string& stored = instrumental ? project.instrumentalStemPath : project.vocalStemPath;
    return VocalStemSplitter::locateStem(stored, cacheFile, exportStems, instrumental);
}

void AppState::revealStem(bool instrumental, const QuillmarkProject* given) {
    const auto* project = given ? given : selectedProject();
    if (!project) {
        setStatusMessage(VocalStemSplitter::missingStemMessage("", instrumental));
        return;
    }
    if (const auto stem = stemURL(*project, instrumental)) {
        reveal(std::vector<fs::path>{*stem});
        return;
    }
    setStatusMessage(VocalStemSplitter::missingStemMessage(
        instrumental ? project->instrumentalStemPath : project->vocalStemPath, instrumental));
}

void AppState::revealFullResolutionStills(const QuillmarkProject* given) {
    const auto* project = given ? given : selectedProject();
    const auto files = project ? WallPreview::fullResolutionStills(project->frames) : std::vector<fs::path>{};
    if (files.empty())
        setStatusMessage(std::string(noFullStills));
    else
        reveal(files);
}

void AppState::revealFullResolutionVideos(const QuillmarkProject* given) {
    const auto* project = given ? given : selectedProject();
    if (!project) {
        setStatusMessage(std::string(noFullVideo));
        return;
    }
    std::vector<std::string> clipPaths;
    for (const auto& motion : project->motions)
        clipPaths.push_back(motion.filePath);
    const int width = static_cast<int>(project->sourceWidth);
    const int height = static_cast<int>(project->sourceHeight);
    const auto sourceBookmark = project->sourceBookmark;

    // The clip files are measured off the main thread; the answer goes to
    // the application object (which outlives every model) and is applied
    // only while this model still exists.
    QPointer<AppState> model(this);
    QThreadPool::globalInstance()->start([model, clipPaths, width, height, sourceBookmark] {
        auto sizes =
            std::make_shared<StillPixels::VideoSizeTable>(StillPixels::fullResolutionStillURLs(clipPaths));
        postToMain(QCoreApplication::instance(), [model, clipPaths, width, height, sourceBookmark, sizes] {
            if (model)
                model->revealMeasuredVideos(clipPaths, width, height, sourceBookmark, *sizes);
        });
    });
}

void AppState::revealMeasuredVideos(const std::vector<std::string>& clipPaths, int width, int height,
                                    const std::optional<std::vector<std::uint8_t>>& sourceBookmark,
                                    const StillPixels::VideoSizeTable& sizes) {
    const auto files = WallPreview::fullResolutionVideos(clipPaths, width, height, sizes);
    if (!files.empty()) {
        reveal(files);
        return;
    }
    if (!sourceBookmark) {
        setStatusMessage(std::string(noFullVideo));
        return;
    }
    fs::path url;
    try {
        url = resolveBookmark(*sourceBookmark, true);
    } catch (const std::exception& error) {
        setStatusMessage(isMissingFileError(error) ? std::string(noFullVideo) : std::string(error.what()));
        return;
    }
    const auto access = PersistentBookmarkAccess::open(url);
    if (const auto file = existingFile(access->url))
        reveal(std::vector<fs::path>{*file});
    else
        setStatusMessage(std::string(noFullVideo));
}

} // namespace quillmark
