// The reveal actions of the application model: each finds what exists of a
// project's files, shows it in the file manager, or leaves one short
// sentence in the status line.

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <system_error>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "analysis/audio/VocalStemSplitter.h"
#include "app/AppState.h"
#include "app/folders/CacheLocation.h"
#include "app/folders/FolderReveal.h"
#include "app/grants/BookmarkedFileStatus.h"
#include "app/master/MasterSession.h"
#include "app/tasks/MainThread.h"
#include "ingest/CacheKey.h"
#include "platform/system/FileRevealer.h"
#include "platform/system/XdgFolders.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"
#include "stills/StillPaths.h"
#include "stills/VideoSizes.h"
#include "stills/WallPreview.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Each message below that is set with StatusNotice::revealNotFound is cleared by clearRevealNotice
// after a later reveal succeeds.
constexpr std::string_view nothingToReveal = "Nothing to reveal yet.";
constexpr std::string_view fileGone = "That file is no longer on disk.";
constexpr std::string_view noCacheFolder = "No cache folder on disk yet.";
constexpr std::string_view cacheFolderGone = "That cache folder is no longer on disk.";
constexpr std::string_view noSong = "No song file on disk yet.";
constexpr std::string_view songGone = "That song file is no longer on disk.";
constexpr std::string_view noFullStills = "No full-resolution stills on disk yet.";
constexpr std::string_view noFullVideo = "No full-resolution video on disk yet.";

// An empty path counts as absent. Filesystem errors are swallowed through the error_code and read
// as absent too.
bool existsAt(const fs::path& url) {
    std::error_code ignored;
    return !url.empty() && fs::exists(url, ignored);
}

// The regular file (not a folder) at the trimmed, standardised path.
std::optional<fs::path> existingFile(const fs::path& url) {
    // A folder, or an error while checking, gives no file.
    const auto standardized = StillPixels::standardizedPath(url.string());
    std::error_code ignored;
    if (standardized.empty() || !fs::is_regular_file(standardized, ignored))
        return std::nullopt;
    return fs::path(standardized);
}

} // namespace

// Only the paths that still exist are shown. For example, if two paths are given and one was
// deleted, just the other is revealed. When none exist, the status says the file is gone. The
// reveal happens only when a revealer seam is installed, but the old not-found notice is cleared
// either way.
void AppState::reveal(const std::vector<fs::path>& urls) {
    std::vector<fs::path> existing;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(existing), existsAt);
    if (existing.empty()) {
        setStatusMessage(std::string(fileGone), StatusNotice::revealNotFound);
        return;
    }
    if (services_.seams.revealer)
        services_.seams.revealer->showItems(existing);
    clearRevealNotice();
}

// Only a message left by a failed reveal is cleared; any other status text stays.
void AppState::clearRevealNotice() {
    if (statusNotice_ == StatusNotice::revealNotFound)
        setStatusMessage({});
}

// An empty path means nothing was recorded, which gets a different message than a file that has
// vanished.
void AppState::reveal(const std::string& path) {
    if (path.empty()) {
        setStatusMessage(std::string(nothingToReveal), StatusNotice::revealNotFound);
        return;
    }
    reveal(std::vector<fs::path>{fs::path(path)});
}

// A missing-file error becomes the caller's message with the not-found notice; any other error
// shows its own text with no notice. Both return null. On success, the returned access object has
// to be held while the file is used.
std::shared_ptr<const PersistentBookmarkAccess>
AppState::openForReveal(const std::vector<std::uint8_t>& bookmark, const std::string& missingMessage) {
    fs::path url;
    try {
        url = resolveBookmark(bookmark, true);
    } catch (const std::exception& error) {
        if (isMissingFileError(error))
            setStatusMessage(missingMessage, StatusNotice::revealNotFound);
        else
            setStatusMessage(error.what());
        return nullptr;
    }
    return PersistentBookmarkAccess::open(url);
}

// Any existing path is accepted here, folders included. revealBookmarkedFile below requires a
// regular file.
void AppState::revealBookmark(const std::optional<std::vector<std::uint8_t>>& bookmark) {
    if (!bookmark) {
        setStatusMessage(std::string(nothingToReveal), StatusNotice::revealNotFound);
        return;
    }
    const auto access = openForReveal(*bookmark, std::string(fileGone));
    if (!access)
        return;
    if (existsAt(access->url))
        reveal(std::vector<fs::path>{access->url});
    else
        setStatusMessage(std::string(fileGone), StatusNotice::revealNotFound);
}

// The resolved path must be a regular file once standardised. A folder or a missing file gives the
// caller's message.
void AppState::revealBookmarkedFile(const std::vector<std::uint8_t>& bookmark,
                                    const std::string& missingMessage) {
    const auto access = openForReveal(bookmark, missingMessage);
    if (!access)
        return;
    if (const auto file = existingFile(access->url))
        reveal(std::vector<fs::path>{*file});
    else
        setStatusMessage(missingMessage, StatusNotice::revealNotFound);
}

// The signed index is range-checked before the cast. A negative index, an index past the end, or
// no selected project gives the nothing-to-reveal message.
void AppState::revealExtraClip(std::ptrdiff_t index) {
    const auto* project = selectedProject();
    if (!project || index < 0 || static_cast<std::size_t>(index) >= project->extraClipBookmarks.size()) {
        setStatusMessage(std::string(nothingToReveal), StatusNotice::revealNotFound);
        return;
    }
    revealBookmark(project->extraClipBookmarks[static_cast<std::size_t>(index)]);
}

// The project's cache grant is tried, with the library's grant passed along, in look-up mode.
fs::path AppState::cacheRoot(const QuillmarkProject& project) const {
    return cacheLocation(project.cacheBookmark, library_.cacheBookmark, CacheGrantUse::lookUp);
}

// A null project falls back to the selection. When no still file exists, WallPreview builds the
// message from the recorded thumbnail paths.
void AppState::revealStills(const QuillmarkProject* project) {
    if (!project)
        project = selectedProject();
    std::vector<std::string> paths;
    if (project)
        for (const auto& frame : project->frames)
            paths.push_back(frame.thumbnailPath);
    const auto files = WallPreview::stillFiles(paths);
    if (files.empty())
        setStatusMessage(WallPreview::missingStillsMessage(paths), StatusNotice::revealNotFound);
    else
        reveal(files);
}

// When projectCacheCounts is false, even a given project is dropped. Otherwise a null project
// falls back to the selection.
void AppState::revealCacheFolder(const QuillmarkProject* project, bool projectCacheCounts) {
    if (!projectCacheCounts)
        project = nullptr;
    else if (!project)
        project = selectedProject();
    // Without a project (or when its own cache does not count) only the
    // application's cache and the default folder are considered.
    QuillmarkProject scope;
    // The blank scope project carries only the cache bookmark, so the choice sees nothing else of
    // the project.
    if (project)
        scope.cacheBookmark = project->cacheBookmark;
    // An empty path stands for a default cache folder that does not exist.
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
        setStatusMessage(std::string(noCacheFolder), StatusNotice::revealNotFound);
        break;
    case CacheFolderReveal::Choice::gone:
        setStatusMessage(std::string(cacheFolderGone), StatusNotice::revealNotFound);
        break;
    }
}

// The project's own audio bookmark wins. Without one, the song is chosen from the stored
// transcript path, the master's audio proxy, the open preview and the master file itself.
void AppState::revealSong(const QuillmarkProject* given) {
    const auto* found = given ? given : selectedProject();
    if (!found) {
        setStatusMessage(std::string(noSong), StatusNotice::revealNotFound);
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
    // The proxy counts only when its file exists under the project's cache root.
    if (const auto proxy = MasterOpen::audioProxyURL(masterPath, cacheRoot(project)))
        if (const auto file = VocalStemSplitter::existingFile(proxy->string()))
            proxyPath = file->string();
    // The master session's resolved preview is used only when this project is the selected one.
    std::optional<std::string> previewPath;
    if (const auto& preview = master_->state().resolvedPreviewURL;
        selectedProjectID_ == project.id && preview)
        previewPath = preview->string();

    VocalStemSplitter::SongFileCandidates candidates;
    candidates.storedPath = project.lastTranscriptPath;
    candidates.secondPath = proxyPath;
    candidates.candidatePath = previewPath;
    candidates.fallbackPath = masterPath;
    // The master file is offered as a fallback only when it exists.
    candidates.allowsFallback = masterStatus.exists;
    if (const auto song = VocalStemSplitter::songFile(candidates)) {
        // Paths are compared after standardising. When the chosen song is the master file, it is
        // revealed through its bookmark so that access is opened.
        const bool isMaster = masterStatus.exists && StillPixels::standardizedPath(song->string()) ==
                                                         StillPixels::standardizedPath(masterPath);
        if (isMaster && project.sourceBookmark)
            revealBookmarkedFile(*project.sourceBookmark, std::string(songGone));
        else
            reveal(std::vector<fs::path>{*song});
        return;
    }
    // The master's own error text comes first. Otherwise the song is "gone" if a source or
    // transcript was ever recorded, and "not there yet" if neither was.
    if (masterStatus.errorText)
        setStatusMessage(*masterStatus.errorText);
    else if (project.sourceBookmark || !project.lastTranscriptPath.empty())
        setStatusMessage(std::string(songGone), StatusNotice::revealNotFound);
    else
        setStatusMessage(std::string(noSong), StatusNotice::revealNotFound);
}

std::optional<fs::path> AppState::stemURL(const QuillmarkProject& project, bool instrumental) const {
    // A non-empty project stems folder name overrides the library's.
    const std::string& folderName = project.stemsFolder.empty() ? library_.stemsFolder : project.stemsFolder;
    const fs::path cacheFile =
        VocalStemSplitter::cacheFolder(project) / (instrumental ? "instrumental.wav" : "vocals.wav");
    const auto exportStems = VocalStemSplitter::projectStemsFolder(project.lastExportFolderPath, folderName);
    const std::string& stored = instrumental ? project.instrumentalStemPath : project.vocalStemPath;
    // Candidates are the stored stem path, instrumental.wav or vocals.wav in the stems cache
    // folder, and the stems folder of the last export; locateStem makes the choice.
    return VocalStemSplitter::locateStem(stored, cacheFile, exportStems, instrumental);
}

void AppState::revealStem(bool instrumental, const QuillmarkProject* given) {
    const auto* project = given ? given : selectedProject();
    if (!project) {
        // With no project, an empty stored path is passed to the message.
        setStatusMessage(VocalStemSplitter::missingStemMessage("", instrumental),
                         StatusNotice::revealNotFound);
        return;
    }
    if (const auto stem = stemURL(*project, instrumental)) {
        reveal(std::vector<fs::path>{*stem});
        return;
    }
    setStatusMessage(VocalStemSplitter::missingStemMessage(
                         instrumental ? project->instrumentalStemPath : project->vocalStemPath, instrumental),
                     StatusNotice::revealNotFound);
}

void AppState::revealFullResolutionStills(const QuillmarkProject* given) {
    const auto* project = given ? given : selectedProject();
    // With no project the list stays empty, which gives the no-stills message.
    const auto files = project ? WallPreview::fullResolutionStills(project->frames) : std::vector<fs::path>{};
    if (files.empty())
        setStatusMessage(std::string(noFullStills), StatusNotice::revealNotFound);
    else
        reveal(files);
}

void AppState::revealFullResolutionVideos(const QuillmarkProject* given) {
    const auto* project = given ? given : selectedProject();
    if (!project) {
        setStatusMessage(std::string(noFullVideo), StatusNotice::revealNotFound);
        return;
    }
    std::vector<std::string> clipPaths;
    for (const auto& motion : project->motions)
        clipPaths.push_back(motion.filePath);
    // The clip paths, the source size and the bookmark are copied out by value, so nothing in the
    // task refers back to the project across threads.
    const int width = static_cast<int>(project->sourceWidth);
    const int height = static_cast<int>(project->sourceHeight);
    const auto sourceBookmark = project->sourceBookmark;

    // The clip files are measured off the main thread; the answer goes to
    // the application object (which outlives every model) and is applied
    // only while this model still exists.
    QPointer<AppState> model(this);
    // The measuring runs on Qt's global pool. The QPointer becomes null if the model is destroyed
    // before the answer arrives.
    QThreadPool::globalInstance()->start([model, clipPaths, width, height, sourceBookmark] {
        auto sizes =
            std::make_shared<StillPixels::VideoSizeTable>(StillPixels::fullResolutionStillURLs(clipPaths));
        postToMain(QCoreApplication::instance(), [model, clipPaths, width, height, sourceBookmark, sizes] {
            if (model)
                model->revealMeasuredVideos(clipPaths, width, height, sourceBookmark, *sizes);
        });
    });
}

// Runs on the main thread. If no measured clip qualifies, the source file from the bookmark is
// used instead, provided it resolves to a regular file.
void AppState::revealMeasuredVideos(const std::vector<std::string>& clipPaths, int width, int height,
                                    const std::optional<std::vector<std::uint8_t>>& sourceBookmark,
                                    const StillPixels::VideoSizeTable& sizes) {
    const auto files = WallPreview::fullResolutionVideos(clipPaths, width, height, sizes);
    if (!files.empty()) {
        reveal(files);
        return;
    }
    if (!sourceBookmark) {
        setStatusMessage(std::string(noFullVideo), StatusNotice::revealNotFound);
        return;
    }
    fs::path url;
    try {
        url = resolveBookmark(*sourceBookmark, true);
    } catch (const std::exception& error) {
        if (isMissingFileError(error))
            setStatusMessage(std::string(noFullVideo), StatusNotice::revealNotFound);
        else
            setStatusMessage(error.what());
        return;
    }
    // The access object is kept until the reveal below has run.
    const auto access = PersistentBookmarkAccess::open(url);
    if (const auto file = existingFile(access->url))
        reveal(std::vector<fs::path>{*file});
    else
        setStatusMessage(std::string(noFullVideo), StatusNotice::revealNotFound);
}

} // namespace quillmark
