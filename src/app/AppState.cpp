// Making the model, its plain setters and the working cache folder.

#include "app/AppState.h"

#include <QPointer>

#include "app/exports/ExportController.h"
#include "app/folders/CacheLocation.h"
#include "app/folders/FolderActions.h"
#include "app/intake/ClipFileRuns.h"
#include "app/intake/ModelHop.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "app/rescue/RescueController.h"
#include "app/share/ShareController.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Clock.h"
#include "platform/system/XdgFolders.h"

namespace quillmark {

// Save failures reported by the saver are posted to the main thread before reaching the status
// line.
AppState::AppState(AppServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), saver_([this](const std::string& reason) {
          postToMain(this, [this, reason] { reportSaveFailure(reason); });
      }) {
    MasterSession::Links masterLinks;
    masterLinks.selectProject = [this](const std::optional<Uuid>& id) { setSelectedProjectID(id); };
    masterLinks.ensureSelectedProject = [this] { ensureSelectedProject(); };
    masterLinks.setExportOptions = [this](const ExportOptions& options) { setExportOptions(options); };
    // The master session reads the review focus through these links rather than holding the
    // model's state.
    masterLinks.focusedStillID = [this] { return review_.reviewFocusID; };
    masterLinks.resetPlayhead = [this] {
        updateReview([](ReviewState& review) { review.playheadSeconds = 0; });
    };
    masterLinks.rebindDesk = [this] { updateReview([](ReviewState& review) { ++review.deskBindingToken; }); };
    masterLinks.deskNoticesChanged = [this] {
        updateReview([](ReviewState& review) { ++review.deskNoticeRevision; });
    };
    // This is called only after construction, because folders_ is made after master_.
    masterLinks.cacheRoot = [this](const QuillmarkProject& project) { return folders_->cacheRoot(project); };
    // Runs on the master session's worker; every look at the model is a hop.
    masterLinks.cutClipsForSong =
        [model = QPointer<AppState>(this), makeClip = services_.engines.cachedMotionClip](
            const Uuid& projectID, const std::filesystem::path& master, std::stop_token stop) {
            buildClipFiles(model, projectID, master, false, makeClip, stop);
            onModel(model, stop, [&](AppState& state) { state.packJob().announceClipCount(projectID); });
        };
    // Each controller is made after those it takes references to: exports need folders, master and
    // the pack job, and rescue needs folders and master.
    master_ = std::make_unique<MasterSession>(*this, std::move(masterLinks));
    FolderActionBridges folderBridges;
    folderBridges.setLibrary = [this](const LibraryLocations& library) { setLibrary(library); };
    folderBridges.saveLibrary = [this] { saveLibrary(); };
    folderBridges.setStudio = [this](const StudioProfile& studio) { setStudio(studio); };
    folderBridges.setExportOptions = [this](const ExportOptions& options) { setExportOptions(options); };
    folderBridges.ensureSelectedProject = [this] { ensureSelectedProject(); };
    folderBridges.selectedPreviewURL = [this] { return master_->state().resolvedPreviewURL; };
    folders_ = std::make_unique<FolderActions>(*this, std::move(folderBridges));
    packJobController_ = std::make_unique<PackJobController>(*this, *master_, packJobBridges());
    ExportLinks exportLinks;
    exportLinks.review = [this]() -> const ReviewState& { return review_; };
    exportLinks.setExportOptions = [this](const ExportOptions& options) { setExportOptions(options); };
    exportLinks.closeExportSheet = [this] {
        updateSheets([](SheetState& sheets) { sheets.isShowingExport = false; });
    };
    exports_ = std::make_unique<ExportController>(*this, *folders_, *master_, *packJobController_,
                                                  std::move(exportLinks));
    rescueController_ = std::make_unique<RescueController>(*this, *folders_, *master_);
    shareController_ = std::make_unique<ShareController>(*this, *folders_);
    // The saved appearance is applied before the library load starts, and that load finishes later
    // on the main thread.
    appearance_ = savedAppearance();
    applyAppearance();
    loadLibrary();
}

// Controllers are reset in reverse of their creation order, then attachTasks_ is stopped, so no
// worker calls back into members that are going.
AppState::~AppState() {
    // Workers call back into the model; they end before any member goes,
    // the controllers' own first.
    shareController_.reset();
    rescueController_.reset();
    exports_.reset();
    packJobController_.reset();
    folders_.reset();
    master_.reset();
    attachTasks_.stopAll();
    // An edit still waiting for its debounced save is written now.
    if (tasks_.saveTask.isActive())
        saveLibrary();
    // Remaining tasks are joined first, then the saver is flushed so everything handed to its
    // worker is written.
    tasks_.stopAll();
    saver_.flush();
}

// What the pack job reaches beyond the store. Each bridge calls what holds
// that concern in the model today.
PackJobBridges AppState::packJobBridges() {
    // The pack job's clip run passes true and its own cache folder, where the song follow-up
    // passes false.
    PackJobBridges bridges;
    // Runs on the job's worker; the clip run hops back to the model itself.
    bridges.cutClipFiles = [model = QPointer<AppState>(this), makeClip = services_.engines.cachedMotionClip](
                               const Uuid& projectID, const std::filesystem::path& master,
                               const std::filesystem::path& cacheFolder, std::stop_token stop) {
        buildClipFiles(model, projectID, master, true, makeClip, stop, cacheFolder);
    };
    bridges.showAllItems = [this] {
        updateReview([](ReviewState& review) { review.showFreshOnly = false; });
    };
    bridges.playheadSeconds = [this] { return review_.playheadSeconds; };
    bridges.selectProject = [this](const Uuid& projectID) { setSelectedProjectID(projectID); };
    bridges.setExportOptions = [this](const ExportOptions& options) { setExportOptions(options); };
    return bridges;
}

const Clock& AppState::clock() const {
    // Without a given clock the system clock is used.
    return services_.seams.clock != nullptr ? *services_.seams.clock : systemClock();
}

std::filesystem::path AppState::cacheFolder() {
    const QuillmarkProject* project = selectedProject();
    // With no selected project, the project bookmark is none, and only the library's cache
    // bookmark is passed.
    return ensureDirectory(cacheLocation(project != nullptr ? project->cacheBookmark : std::nullopt,
                                         library_.cacheBookmark, CacheGrantUse::work));
}

// This emits on every call, even when the value is unchanged.
void AppState::setStudio(const StudioProfile& studio) {
    studio_ = studio;
    emit studioChanged();
}

void AppState::setLibrary(const LibraryLocations& library) {
    library_ = library;
    emit libraryChanged();
}

void AppState::setSheets(const SheetState& sheets) {
    // An equal value returns early, so sheetsChanged is emitted only on a real change.
    if (sheets == sheets_)
        return;
    updateSheets([&](SheetState& state) { state = sheets; });
}

} // namespace quillmark
