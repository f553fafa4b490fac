#pragma once

// The one application model. It lives on the main thread for the whole run
// and owns the projects, the studio's settings, the selection, the status
// line, the handles of the background tasks and the state of the library
// file. Every change of a project goes through it; views follow it through
// its signals. All members are used on the main thread only.

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QUndoStack>

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/ReviewState.h"
#include "app/StatusNotice.h"
#include "app/intake/BackgroundTasks.h"
#include "app/library/LibraryFile.h"
#include "app/library/LibrarySaver.h"
#include "app/panels/FilePanels.h"
#include "app/tasks/TaskHandle.h"
#include "model/CaptionFont.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/PackConfig.h"
#include "model/Preferences.h"
#include "model/QuillmarkProject.h"
#include "model/StudioProfile.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

class ExportController;
class FolderActions;
class MasterSession;
class PackJobController;
struct PackJobBridges;
class RescueController;
class ShareController;

// The light or dark look the views draw with; light until the model first
// applies its appearance.
QuillmarkAppearance currentAppearance();

// Sheets and panels the views show.
struct SheetState {
    bool isShowingSettings = false;
    bool isShowingNewProject = false;
    bool isShowingExport = false;
    bool isShowingShare = false;
    bool revealOpenAIKey = false;

    bool operator==(const SheetState&) const = default;
};

// The state of the library file in this run. (Whether this run has made its
// backup yet is known only to the library saver's worker.)
struct LibraryFileState {
    bool libraryLoaded = false;
    bool preserveUnreadableLibrary = false;
    bool isApplyingLibrary = false;
};

// The background task slots; each holds at most one task.
struct AppTasks {
    explicit AppTasks(QObject* context) : activeTask(context), saveTask(context), libraryLoadTask(context) {}

    // Asks every task to stop without waiting for it.
    void cancelAll() {
        for (TaskHandle* handle : all())
            handle->cancel();
    }

    // Cancels every task and waits for their workers, for an owner whose
    // members must outlive them.
    void stopAll() {
        for (TaskHandle* handle : all())
            handle->stopAndJoin();
    }

    TaskHandle activeTask; // the pack job or an export
    TaskHandle saveTask;
    TaskHandle libraryLoadTask;

  private:
    std::array<TaskHandle*, 3> all() { return {&activeTask, &saveTask, &libraryLoadTask}; }
};

class AppState : public QObject, public ProjectStore {
    Q_OBJECT

  public:
    static constexpr const char* interruptedMessage = interruptedJobMessage;
    static constexpr const char* unreadableLibraryMessage =
        "Saved projects could not be read. They were left on this computer.";
    static constexpr const char* saveFailurePrefix = "Could not save project state: ";

    // Starts up: initial values, the appearance, then the library load,
    // which finishes later on the main thread.
    explicit AppState(AppServices services = {}, QObject* parent = nullptr);
    // Writes a pending debounced save before anything goes.
    ~AppState() override;

    const AppServices& services() const override { return services_; }
    const Clock& clock() const override;

    // --- Controllers: each owns one concern and announces its own changes ---
    // The selected master's access, preparation and frame grabs.
    MasterSession& master() { return *master_; }
    const MasterSession& master() const { return *master_; }
    // Exports and downloads.
    ExportController& exports() { return *exports_; }
    const ExportController& exports() const { return *exports_; }
    // Folder choices and reveals.
    FolderActions& folders() { return *folders_; }
    const FolderActions& folders() const { return *folders_; }
    // The pack job.
    PackJobController& packJob() { return *packJobController_; }
    const PackJobController& packJob() const { return *packJobController_; }
    // Rescue and bulk upscale.
    RescueController& rescue() { return *rescueController_; }
    const RescueController& rescue() const { return *rescueController_; }
    // The Share folder and its preview.
    ShareController& share() { return *shareController_; }
    const ShareController& share() const { return *shareController_; }

    // --- Projects and selection ---
    const std::vector<QuillmarkProject>& projects() const override { return projects_; }
    // The first project with the id; null when there is none.
    const QuillmarkProject* project(const Uuid& id) const override;
    const std::optional<Uuid>& selectedProjectID() const override { return selectedProjectID_; }
    // Runs the selection change rule when the id differs.
    void setSelectedProjectID(const std::optional<Uuid>& id);
    std::optional<std::size_t> selectedProjectIndex() const;
    const QuillmarkProject* selectedProject() const override;

    void updateSelectedProject(const std::function<void(QuillmarkProject&)>& mutation);
    void updateProject(const Uuid& id, const std::function<void(QuillmarkProject&)>& mutation,
                       ProjectSave save) override;
    void setPack(const PackConfig& config);
    void setProgress(double fraction, const Uuid& projectID) override;

    void ensureSelectedProject();
    void addEmptyProject();
    void deleteSelectedProject();

    // --- Settings ---
    const StudioProfile& studio() const override { return studio_; }
    void setStudio(const StudioProfile& studio);
    const ExportOptions& exportOptions() const override { return exportOptions_; }
    // Runs the export-options change rule.
    void setExportOptions(const ExportOptions& options);
    const LibraryLocations& library() const override { return library_; }
    void setLibrary(const LibraryLocations& library);
    QuillmarkAppearance appearance() const { return appearance_; }
    // Runs the appearance change rule.
    void setAppearance(QuillmarkAppearance appearance);

    // --- Status line and failures ---
    // The text, and which of the model's own notices it is (none for any
    // other text). Decisions look at the notice, never at the text.
    const std::string& statusMessage() const override { return statusMessage_; }
    StatusNotice statusNotice() const override { return statusNotice_; }
    void setStatus(const std::string& text, StatusNotice notice = StatusNotice::none) override;
    void showError(const std::exception& error, const std::optional<Uuid>& projectID = std::nullopt) override;
    // The text behind "Copy diagnostics", with every key-shaped run of the
    // recent log redacted. Reads the keyring for the masked key: call the
    // overload with a key read on a worker from the GUI thread.
    std::string diagnosticsText() const;
    std::string diagnosticsText(const std::optional<std::string>& maskedImageEditKey) const;

    // --- Selection follow-ups (the master's are the master session's) ---

    // --- Library file ---
    // Reading happens off the main thread; `libraryLoaded` tells when the
    // result has been applied.
    const LibraryFileState& libraryFile() const { return libraryFile_; }
    // Saves now: encodes the library here and hands the text to the save
    // worker, which writes and flushes it. A failure reaches the status line.
    void saveLibrary();
    // The debounced save of in-place edits: saves once the edits have rested
    // for a moment; each call restarts the wait.
    void scheduleSave();
    // At quit: saves now (dropping a pending debounced save) and waits until
    // the save worker has written everything.
    void saveAndFlush();
    // The first quit step: asks every job, export and download to stop,
    // waits for their workers and applies the ends they posted, so nothing
    // changes or writes after the last save.
    void stopAndJoinJobs();

    // --- Folders ---
    // The working cache folder of the selected project, created.
    std::filesystem::path cacheFolder() override;

    // --- Project edits ---
    void toggleHero(const Uuid& frameID);
    void toggleMotion(const Uuid& id);
    void setIncludeLyrics(bool include, const Uuid& motionID);
    void setCaptionFont(CaptionFont font, const Uuid& motionID);
    void setMotionRange(const Uuid& id, std::optional<double> start, std::optional<double> duration);
    QUndoStack& undoManager() { return undoManager_; }

    // --- Social versions and the keep state of stills ---
    // Undoable keep / un-keep of one social version of the selected project.
    void toggleSocialVersion(const Uuid& id);
    // Undoable keep / reject of one still; focuses it, and a rejected still
    // is no hero any more.
    void toggleFrame(const Uuid& id);
    // Plans the cuts of one version of the selected project again (no undo).
    void recutSocialVersion(const Uuid& id);
    // The versions the 9:16 wall shows, through the fresh-only switch and
    // the library search over the selected project's stills, fresh first,
    // then by start.
    std::vector<SocialVersion> visibleSocialVersions(const std::vector<SocialVersion>& versions) const;
    // The stills and clips every tab shows, through the same switch and
    // search (people and nearest-still tags of the selected project), fresh
    // first, then in time order.
    std::vector<CandidateFrame> visibleFrames(const std::vector<CandidateFrame>& frames) const;
    std::vector<MotionCandidate> visibleMotions(const std::vector<MotionCandidate>& motions) const;
    const QUndoStack& undoManager() const { return undoManager_; }
    // Keep / reject of whatever holds the review focus in the selected
    // project: a still, else a clip, else a social version.
    void toggleKeepFocused();
    // The hero mark of the focused still; clips and versions have none.
    void toggleHeroFocused();
    // One step back or forward on the undo stack, announced by raising the
    // undo token; nothing at all when there is no step to take.
    void undo();
    void redo();

    // --- Drops and files opened from the file manager ---
    // Sorts dropped or opened files into videos, songs and folders and routes
    // them into the intake or the export folder; reports what it cannot use.
    void handleDrop(const std::vector<std::filesystem::path>& urls);

    // --- intake ---
    // Bringing files into projects (a master: see MasterSession). Main
    // thread; the follow-up work of a new song runs in the background and
    // applies itself there.
    void createProject(const std::string& name, const std::string& subtitle,
                       const std::optional<PickedItem>& master, const std::optional<PickedItem>& song,
                       const std::optional<PickedItem>& exportFolder);
    void attachSong(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark);
    void chooseSong();
    void addClips();
    void newProjectsFromVideos();
    void importClips(const std::vector<PickedItem>& clips);
    void importVideos(const std::vector<PickedItem>& videos);
    void setSelectedProjectTitle(const std::string& artist, const std::string& song);
    void addExtraClips(const std::vector<PickedItem>& clips);
    // --- end intake ---

    // --- Crops of stills ---
    void setCropMode(FrameCropMode mode, const Uuid& frameID);
    void setManualCrop(const FrameCropWindow& rectangle, FrameCropMode mode, const Uuid& frameID);

    // --- State of the other subsystems; each group has one change signal ---
    const SheetState& sheets() const { return sheets_; }
    void setSheets(const SheetState& sheets);
    const ReviewState& review() const { return review_; }
    // Moves the review's playhead. A plain field: nothing is announced, so
    // playback does not wake the review views several times a second.
    void setPlayheadSeconds(double seconds) { review_.playheadSeconds = seconds; }
    // The review fields the views write; each announces reviewChanged only
    // when the value really changes, since every view of the tabs follows it.
    void setLibraryQuery(const std::string& query);
    void setShowFreshOnly(bool freshOnly);
    void setReviewFocusID(const std::optional<Uuid>& id);
    TaskHandle& activeTask() override { return tasks_.activeTask; }

  signals:
    // Projects were added, removed or replaced (not a change inside one).
    void projectListChanged();
    // Fields of one project changed, other than its progress.
    void projectChanged(const quillmark::Uuid& id);
    // One project's progress moved: only views that show progress follow it.
    void progressChanged(const quillmark::Uuid& id);
    void selectionChanged();
    void statusMessageChanged();
    void studioChanged();
    void exportOptionsChanged();
    void libraryChanged();
    void appearanceChanged();
    void undoTokenChanged();
    void sheetsChanged();
    void reviewChanged();
    void libraryFileChanged();
    // Once per run, when the saved library (or its absence) has been applied.
    void libraryLoaded();

  private:
    friend class UndoableToggle;
    friend class SocialUndoToggle;
    friend struct AppStateTestAccess;

    QuillmarkProject* findProject(const Uuid& id);
    void applyAppearance();
    void markProjectFailed(QuillmarkProject* project, const std::string& message, bool saveNow);
    // Reads the library off the main thread; its result lands in
    // applyLoadedLibrary.
    void loadLibrary();
    void applyLoadedLibrary(std::optional<LoadedLibrary> loaded);
    // The routes of handleDrop.
    void importDroppedVideos(const std::vector<std::filesystem::path>& urls);
    void attachDroppedMaster(const std::filesystem::path& url);
    void importDroppedClips(const std::vector<std::filesystem::path>& urls);
    // What the pack job reaches beyond the store (AppState.cpp).
    PackJobBridges packJobBridges();
    QuillmarkProject* currentProject();
    void applyHeroToggle(const Uuid& frameID);
    void applyMotionToggle(const Uuid& id);
    void applySocialVersionToggle(const Uuid& id);
    void applyFrameToggle(const Uuid& id);
    // The keep and hero marks of one still of the selected project, if it has it.
    std::optional<std::pair<bool, bool>> stillMarks(const Uuid& id) const;
    // Undo of a still's keep or hero toggle: both marks as they were, since
    // either toggle may change the other mark too.
    void restoreStillMarks(const Uuid& id, std::pair<bool, bool> marks);
    void reportSaveFailure(const std::string& reason);

    // One mutate-and-signal helper per state group: the change runs, then
    // the group's signal.
    template <class State, class Mutation>
    void change(State& state, void (AppState::*changed)(), Mutation&& mutation) {
        std::forward<Mutation>(mutation)(state);
        emit(this->*changed)();
    }
    template <class Mutation> void updateSheets(Mutation&& m) {
        change(sheets_, &AppState::sheetsChanged, std::forward<Mutation>(m));
    }
    template <class Mutation> void updateReview(Mutation&& m) {
        change(review_, &AppState::reviewChanged, std::forward<Mutation>(m));
    }
    template <class Mutation> void updateLibraryFile(Mutation&& m) {
        change(libraryFile_, &AppState::libraryFileChanged, std::forward<Mutation>(m));
    }

    AppServices services_;
    std::vector<QuillmarkProject> projects_;
    std::optional<Uuid> selectedProjectID_;
    StudioProfile studio_;
    ExportOptions exportOptions_;
    LibraryLocations library_;
    QuillmarkAppearance appearance_ = QuillmarkAppearance::dark;
    std::string statusMessage_;
    StatusNotice statusNotice_ = StatusNotice::none;

    SheetState sheets_;
    ReviewState review_;
    LibraryFileState libraryFile_;
    QUndoStack undoManager_;
    LibrarySaver saver_;
    // The unstored tasks nobody cancels: follow-ups of attached songs and
    // drops; joined when the model goes.
    BackgroundTasks attachTasks_;
    AppTasks tasks_{this};

    // Declared last so that they go first, before the state they reach.
    std::unique_ptr<MasterSession> master_;
    std::unique_ptr<ExportController> exports_;
    std::unique_ptr<FolderActions> folders_;
    std::unique_ptr<PackJobController> packJobController_;
    std::unique_ptr<RescueController> rescueController_;
    std::unique_ptr<ShareController> shareController_;
};

} // namespace quillmark
