// The reveals of a project's own files: its stills, its song, its stems and
// its full-resolution stills and videos.

#include <memory>
#include <string_view>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "analysis/audio/VocalStemSplitter.h"
#include "app/ProjectStore.h"
#include "app/folders/FolderActions.h"
#include "app/grants/BookmarkedFileStatus.h"
#include "app/tasks/MainThread.h"
#include "ingest/CacheKey.h"
#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"
#include "stills/pictures/StillPaths.h"
#include "stills/pictures/VideoSizes.h"
#include "stills/pictures/WallPreview.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view noSong = "No song file on disk yet.";
constexpr std::string_view songGone = "That song file is no longer on disk.";
constexpr std::string_view noFullStills = "No full-resolution stills on disk yet.";
constexpr std::string_view noFullVideo = "No full-resolution video on disk yet.";

} // namespace

// With neither a given nor a selected project, paths stays empty and WallPreview still supplies
// the message, so the status line is always set.
void FolderActions::revealStills(const QuillmarkProject* project) {
    if (!project)
        project = store_.selectedProject();
    std::vector<std::string> paths;
    if (project)
        for (const auto& frame : project->frames)
            paths.push_back(frame.thumbnailPath);
    const auto files = WallPreview::stillFiles(paths);
    if (files.empty())
        store_.setStatus(WallPreview::missingStillsMessage(paths), StatusNotice::revealNotFound);
    else
        reveal(files);
}

void FolderActions::revealSong(const QuillmarkProject* given) {
    const auto* found = given ? given : store_.selectedProject();
    if (!found) {
        store_.setStatus(std::string(noSong), StatusNotice::revealNotFound);
        return;
    }
    const QuillmarkProject project = *found;
    // A project with its own song grant reveals only that file; a vanished file reports songGone,
    // with no fallback to the master.
    if (project.audioBookmark) {
        revealBookmarkedFile(*project.audioBookmark, std::string(songGone));
        return;
    }

    // Without a song of its own the project's song is the master's sound.
    const auto masterStatus = bookmarkedFileStatus(project.sourceBookmark);
    // An absent or stale master grant leaves an empty path here, and this same path later serves
    // as the fallback candidate.
    const std::string masterPath = masterStatus.path.value_or("");
    std::optional<std::string> proxyPath;
    // The audio proxy derived from the master path and the cache root counts only when that file
    // actually exists.
    if (const auto proxy = MasterOpen::audioProxyURL(masterPath, cacheRoot(project)))
        if (const auto file = VocalStemSplitter::existingFile(proxy->string()))
            proxyPath = file->string();
    std::optional<std::string> previewPath;
    // The preview URL belongs to the selected project, so it is a candidate only when this project
    // is the selected one.
    if (store_.selectedProjectID() == project.id)
        if (const auto preview = bridges_.selectedPreviewURL())
            previewPath = preview->string();

    // songFile chooses among the transcript path, the proxy, the preview and the master; the
    // master is allowed only when its grant points at an existing regular file.
    VocalStemSplitter::SongFileCandidates candidates;
    candidates.storedPath = project.lastTranscriptPath;
    candidates.secondPath = proxyPath;
    candidates.candidatePath = previewPath;
    candidates.fallbackPath = masterPath;
    candidates.allowsFallback = masterStatus.exists;
    if (const auto song = VocalStemSplitter::songFile(candidates)) {
        // Comparing standardised paths detects that the chosen song is the master itself; the
        // master is then revealed through its grant, and any other file is shown by path.
        const bool isMaster = masterStatus.exists && StillPixels::standardizedPath(song->string()) ==
                                                         StillPixels::standardizedPath(masterPath);
        if (isMaster && project.sourceBookmark)
            revealBookmarkedFile(*project.sourceBookmark, std::string(songGone));
        else
            reveal(std::vector<fs::path>{*song});
        return;
    }
    // Status order: a grant-resolution error first, then songGone when a grant or transcript path
    // had been recorded, otherwise noSong.
    if (masterStatus.errorText)
        store_.setStatus(*masterStatus.errorText);
    else if (project.sourceBookmark || !project.lastTranscriptPath.empty())
        store_.setStatus(std::string(songGone), StatusNotice::revealNotFound);
    else
        store_.setStatus(std::string(noSong), StatusNotice::revealNotFound);
}

std::optional<fs::path> FolderActions::stemURL(const QuillmarkProject& project, bool instrumental) const {
    // The project's stems folder name overrides the library's only when it is non-empty.
    const std::string& folderName =
        project.stemsFolder.empty() ? store_.library().stemsFolder : project.stemsFolder;
    const fs::path cacheFile =
        VocalStemSplitter::cacheFolder(project) / (instrumental ? "instrumental.wav" : "vocals.wav");
    const auto exportStems = VocalStemSplitter::projectStemsFolder(project.lastExportFolderPath, folderName);
    const std::string& stored = instrumental ? project.instrumentalStemPath : project.vocalStemPath;
    // locateStem looks at the stored path, the cached copy and the export stems folder;
    // instrumental selects instrumental.wav and instrumentalStemPath, otherwise the vocal ones.
    return VocalStemSplitter::locateStem(stored, cacheFile, exportStems, instrumental);
}

void FolderActions::revealStem(bool instrumental, const QuillmarkProject* given) {
    const auto* project = given ? given : store_.selectedProject();
    if (!project) {
        store_.setStatus(VocalStemSplitter::missingStemMessage("", instrumental),
                         StatusNotice::revealNotFound);
        return;
    }
    if (const auto stem = stemURL(*project, instrumental)) {
        reveal(std::vector<fs::path>{*stem});
        return;
    }
    // The stored path, possibly empty, is passed so the message can refer to it.
    store_.setStatus(VocalStemSplitter::missingStemMessage(
                         instrumental ? project->instrumentalStemPath : project->vocalStemPath, instrumental),
                     StatusNotice::revealNotFound);
}

void FolderActions::revealFullResolutionStills(const QuillmarkProject* given) {
    const auto* project = given ? given : store_.selectedProject();
    const auto files = project ? WallPreview::fullResolutionStills(project->frames) : std::vector<fs::path>{};
    if (files.empty())
        store_.setStatus(std::string(noFullStills), StatusNotice::revealNotFound);
    else
        reveal(files);
}

void FolderActions::revealFullResolutionVideos(const QuillmarkProject* given) {
    const auto* project = given ? given : store_.selectedProject();
    if (!project) {
        store_.setStatus(std::string(noFullVideo), StatusNotice::revealNotFound);
        return;
    }
    std::vector<std::string> clipPaths;
    for (const auto& motion : project->motions)
        clipPaths.push_back(motion.filePath);
    // Everything the worker needs is copied out by value here, so the background task holds no
    // reference into the project.
    const int width = static_cast<int>(project->sourceWidth);
    const int height = static_cast<int>(project->sourceHeight);
    const auto sourceBookmark = project->sourceBookmark;

    // The clip files are measured off the main thread; the answer goes to
    // the application object (which outlives every model) and is applied
    // only while these actions still exist.
    QPointer<FolderActions> actions(this);
    // The size table is held by shared_ptr, so the main-thread lambda copies a pointer rather than
    // the table.
    QThreadPool::globalInstance()->start([actions, clipPaths, width, height, sourceBookmark] {
        auto sizes =
            std::make_shared<StillPixels::VideoSizeTable>(StillPixels::fullResolutionStillURLs(clipPaths));
        postToMain(QCoreApplication::instance(), [actions, clipPaths, width, height, sourceBookmark, sizes] {
            // The QPointer becomes null if the actions were destroyed during measuring, and the
            // result is then dropped.
            if (actions)
                actions->revealMeasuredVideos(clipPaths, width, height, sourceBookmark, *sizes);
        });
    });
}

void FolderActions::revealMeasuredVideos(const std::vector<std::string>& clipPaths, int width, int height,
                                         const std::optional<std::vector<std::uint8_t>>& sourceBookmark,
                                         const StillPixels::VideoSizeTable& sizes) {
    // The measured sizes and the source dimensions decide which clip files are shown; the master
    // is tried only when none qualify.
    const auto files = WallPreview::fullResolutionVideos(clipPaths, width, height, sizes);
    if (!files.empty()) {
        reveal(files);
        return;
    }
    if (!sourceBookmark) {
        store_.setStatus(std::string(noFullVideo), StatusNotice::revealNotFound);
        return;
    }
    // The master itself, when it is still a file on disk.
    revealBookmarkedFile(*sourceBookmark, std::string(noFullVideo));
}

} // namespace quillmark
