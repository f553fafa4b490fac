// Files dropped on the window or opened from the file manager: sorted into
// videos, songs and folders and routed into the intake or the export folder.

#include <exception>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/drops/DroppedFileKind.h"
#include "app/folders/FolderActions.h"
#include "app/master/MasterSession.h"
#include "app/panels/FilePanels.h"
#include "platform/system/grants/Bookmarks.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr const char* unreadableDrop =
    "Could not read that drop. Use Choose Song\u2026 or drop an M4A, MP3, WAV, or MP4.";

// The grants of the files in order; a file whose grant cannot be made is
// left out without a word.
std::vector<PickedItem> grantedItems(const std::vector<fs::path>& urls) {
    std::vector<PickedItem> items;
    for (const auto& url : urls) {
        try {
            items.push_back(PickedItem{url, makeBookmark(url)});
        } catch (const std::exception&) {
        }
    }
    return items;
}

} // namespace

void AppState::handleDrop(const std::vector<fs::path>& urls) {
    std::vector<fs::path> videos;
    std::vector<fs::path> songs;
    std::vector<fs::path> folders;
    for (const auto& url : urls) {
        switch (classifyDroppedURL(url)) {
        case DroppedFileKind::video:
            videos.push_back(url);
            break;
        case DroppedFileKind::song:
            songs.push_back(url);
            break;
        case DroppedFileKind::folder:
            folders.push_back(url);
            break;
        case DroppedFileKind::unsupported:
            break;
        }
    }
    if (urls.empty()) {
        setStatus(unreadableDrop);
        return;
    }

    const auto attachFirstSong = [&] {
        try {
            const auto bookmark = makeBookmark(songs.front());
            attachSong(songs.front(), bookmark);
        } catch (const std::exception& error) {
            showError(error);
        }
    };

    if (videos.size() >= 2) {
        importDroppedVideos(videos);
        // Lands on the project of the first video, which the import selected.
        if (!songs.empty())
            attachFirstSong();
        return;
    }

    // The song goes first, so a song and a video dropped together on an
    // empty project give a master attached to a project that has its song.
    if (!songs.empty()) {
        ensureSelectedProject();
        attachFirstSong();
    }
    if (videos.size() == 1) {
        ensureSelectedProject();
        const auto* project = selectedProject();
        if (project && project->sourceBookmark)
            importDroppedClips(videos);
        else
            attachDroppedMaster(videos.front());
    }
    if (!songs.empty() || !videos.empty())
        return;

    if (!folders.empty()) {
        try {
            const auto bookmark = makeBookmark(folders.front());
            folders_->setProjectExportFolder(folders.front(), bookmark);
        } catch (const std::exception& error) {
            showError(error);
        }
        return;
    }
    setStatus(urls.front().filename().string() + " isn\u2019t a song or video Quillmark can open.");
}

void AppState::importDroppedVideos(const std::vector<fs::path>& urls) {
    importVideos(grantedItems(urls));
}

void AppState::attachDroppedMaster(const fs::path& url) {
    std::vector<std::uint8_t> bookmark;
    try {
        bookmark = makeBookmark(url);
    } catch (const std::exception& error) {
        showError(error);
        return;
    }
    master_->attachMaster(url, bookmark, std::nullopt);
}

void AppState::importDroppedClips(const std::vector<fs::path>& urls) {
    importClips(grantedItems(urls));
}

} // namespace quillmark
