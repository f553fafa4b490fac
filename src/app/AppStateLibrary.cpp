// Loading, applying and saving the library file.

#include "app/AppState.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "app/folders/FolderActions.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Clock.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr auto saveDelay = std::chrono::milliseconds(350);

bool fileExists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

} // namespace

void AppState::loadLibrary() {
    const fs::path file = libraryFileURL();
    const fs::path backup = libraryBackupURL();
    tasks_.libraryLoadTask.start(
        [file, backup, rankFrames = services_.engines.rankFrames](const TaskTicket&) {
            auto loaded = decodeLibrary(file, rankFrames);
            if (!loaded)
                loaded = decodeLibrary(backup, rankFrames);
            return loaded;
        },
        [this](std::optional<LoadedLibrary> loaded) { applyLoadedLibrary(std::move(loaded)); });
}

void AppState::applyLoadedLibrary(std::optional<LoadedLibrary> loaded) {
    if (!loaded) {
        // Whatever is on disk may still be rescued by hand: never write over it.
        const bool preserve = fileExists(libraryFileURL()) || fileExists(libraryBackupURL());
        updateLibraryFile([&](LibraryFileState& state) {
            state.libraryLoaded = true;
            state.preserveUnreadableLibrary = preserve;
        });
        if (preserve)
            setStatus(unreadableLibraryMessage);
        folders_->ensureProjectExportFolder();
        emit libraryLoaded();
        return;
    }

    updateLibraryFile([](LibraryFileState& state) { state.isApplyingLibrary = true; });

    // Projects made while the load ran stay first (they are the newest); the
    // stored ones follow, so neither is lost when the library is next saved.
    const bool createdWhileLoading = !projects_.empty();
    std::vector<QuillmarkProject> projects = std::move(projects_);
    for (auto& project : loaded->projects) {
        const bool taken = std::any_of(projects.begin(), projects.end(),
                                       [&](const QuillmarkProject& other) { return other.id == project.id; });
        if (!taken)
            projects.push_back(std::move(project));
    }
    projects_ = std::move(projects);
    emit projectListChanged();

    setStudio(loaded->studio);
    setExportOptions(loaded->exportOptions);
    LibraryLocations library = loaded->library;
    if (createdWhileLoading && !library.exportBookmark && library_.exportBookmark) {
        // The export folder pinned for the new projects stays pinned.
        library.exportBookmark = library_.exportBookmark;
        library.exportDisplayName = library_.exportDisplayName;
    }
    setLibrary(library);
    updateLibraryFile([](LibraryFileState& state) { state.libraryLoaded = true; });

    const bool needsResume = std::any_of(projects_.begin(), projects_.end(),
                                         [](const QuillmarkProject& project) { return project.needsResume; });
    if (loaded->interrupted || needsResume) {
        setStatus(interruptedMessage, StatusNotice::interruptedJob);
        scheduleSave();
    } else if (loaded->repaired) {
        scheduleSave();
    }

    if (!createdWhileLoading || !selectedProjectIndex()) {
        const auto resumable =
            std::find_if(projects_.begin(), projects_.end(),
                         [](const QuillmarkProject& project) { return project.needsResume; });
        if (resumable != projects_.end())
            setSelectedProjectID(resumable->id);
        else
            setSelectedProjectID(projects_.empty() ? std::nullopt
                                                   : std::optional<Uuid>(projects_.front().id));
    }
    folders_->ensureProjectExportFolder();
    if (createdWhileLoading)
        saveLibrary();

    // Work already queued behind the load still sees the library being applied.
    postToMain(this, [this] {
        updateLibraryFile([](LibraryFileState& state) { state.isApplyingLibrary = false; });
    });
    emit libraryLoaded();
}

void AppState::saveLibrary() {
    if (!libraryFile_.libraryLoaded || libraryFile_.preserveUnreadableLibrary)
        return;
    // A copy is cheap; encoding a large library is not, so the save worker does it.
    saver_.save(libraryFolderURL(), PersistedState{projects_, studio_, exportOptions_, library_});
}

void AppState::reportSaveFailure(const std::string& reason) {
    setStatus(std::string(saveFailurePrefix) + reason);
}

void AppState::saveAndFlush() {
    tasks_.saveTask.cancel();
    saveLibrary();
    saver_.flush();
}

void AppState::scheduleSave() {
    tasks_.saveTask.start(
        [clock = &clock()](const TaskTicket& ticket) {
            return clock->sleepFor(saveDelay, ticket.stopToken());
        },
        [this](bool slept) {
            if (slept)
                saveLibrary();
        });
}

} // namespace quillmark
