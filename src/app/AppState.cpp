// Making the model, and its plain setters.

#include "app/AppState.h"

#include <QPointer>

#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"
#include "app/intake/ClipFileRuns.h"
#include "app/intake/ModelHop.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "app/rescue/RescueController.h"
#include "app/share/ShareController.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Clock.h"

namespace quillmark {

AppState::AppState(AppServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), saver_([this](const std::string& reason) {
          postToMain(this, [this, reason] { reportSaveFailure(reason); });
      }) {
    MasterSession::Links masterLinks;
    masterLinks.selectProject = [this](const std::optional<Uuid>& id) { setSelectedProjectID(id); };
    masterLinks.ensureSelectedProject = [this] { ensureSelectedProject(); };
    masterLinks.setExportOptions = [this](const ExportOptions& options) { setExportOptions(options); };
    masterLinks.focusedStillID = [this] { return review_.reviewFocusID; };
    masterLinks.resetPlayhead = [this] {
        updateReview([](ReviewState& review) { review.playheadSeconds = 0; });
    };
    masterLinks.rebindDesk = [this] { updateReview([](ReviewState& review) { ++review.deskBindingToken; }); };
    masterLinks.deskNoticesChanged = [this] {
        updateReview([](ReviewState& review) { ++review.deskNoticeRevision; });
    };
    masterLinks.cacheRoot = [this](const QuillmarkProject& project) { return cacheRoot(project); };
    // Runs on the master session's worker; every look at the model is a hop.
    masterLinks.cutClipsForSong =
        [model = QPointer<AppState>(this), makeClip = services_.engines.cachedMotionClip](
            const Uuid& projectID, const std::filesystem::path& master, std::stop_token stop) {
            buildClipFiles(model, projectID, master, false, makeClip, stop);
            onModel(model, stop, [&](AppState& state) { state.announceClipCount(projectID); });
        };
    master_ = std::make_unique<MasterSession>(*this, std::move(masterLinks));
    exports_ = std::make_unique<ExportController>(*this);
    folders_ = std::make_unique<FolderActions>(*this);
    packJobController_ = std::make_unique<PackJobController>(*this);
    rescueController_ = std::make_unique<RescueController>(*this);
    shareController_ = std::make_unique<ShareController>(*this);
    appearance_ = savedAppearance();
    applyAppearance();
    loadLibrary();
}

AppState::~AppState() {
    // Workers call back into the model; they end before any member goes,
    // the controllers' own first.
    shareController_.reset();
    rescueController_.reset();
    packJobController_.reset();
    folders_.reset();
    exports_.reset();
    master_.reset();
    attachTasks_.stopAll();
    exportTasks_.stopAll();
    // An edit still waiting for its debounced save is written now.
    if (tasks_.saveTask.isActive())
        saveLibrary();
    tasks_.stopAll();
    saver_.flush();
    // A preview server never outlives the model that holds it.
    if (share_.shareServer)
        share_.shareServer->stop();
}

const Clock& AppState::clock() const {
    return services_.seams.clock != nullptr ? *services_.seams.clock : systemClock();
}

void AppState::setStudio(const StudioProfile& studio) {
    studio_ = studio;
    emit studioChanged();
}

void AppState::setLibrary(const LibraryLocations& library) {
    library_ = library;
    emit libraryChanged();
}

void AppState::setSheets(const SheetState& sheets) {
    if (sheets == sheets_)
        return;
    updateSheets([&](SheetState& state) { state = sheets; });
}

void AppState::setSkippableStep(std::optional<PackStepSkip> step) {
    if (step == packJob_.skippableStep)
        return;
    updatePackJob([&](PackJobState& state) { state.skippableStep = step; });
}

} // namespace quillmark
