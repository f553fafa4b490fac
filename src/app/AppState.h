#pragma once

// The one application model. It lives on the main thread for the whole run
// and owns the projects, the studio's settings, the selection, the status
// line, the handles of the background tasks and the state of the library
// file. Every change of a project goes through it; views follow it through
// its signals. All members are used on the main thread only.

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QUndoStack>

#include "app/AppServices.h"
#include "app/ShareHandles.h"
#include "app/grants/PersistentBookmarkAccess.h"
#include "app/intake/BackgroundTasks.h"
#include "app/library/LibraryFile.h"
#include "app/panels/FilePanels.h"
#include "app/tasks/TaskHandle.h"
#include "ingest/PreparationStage.h"
#include "model/CaptionFont.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/PackConfig.h"
#include "model/PackFolder.h"
#include "model/Preferences.h"
#include "model/QuillmarkProject.h"
#include "model/StudioProfile.h"
#include "platform/foundation/Uuid.h"
#include "stills/PendingRescueDisclosure.h"
#include "stills/RescueSize.h"
#include "stills/VideoSizeTable.h"

namespace quillmark {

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
};

// Rescue of single stills and the upscale of every still.
struct RescueState {
    std::optional<PendingRescueDisclosure> pendingRescueDisclosure;
    std::set<Uuid> rescueingIDs;
    std::string rescueBanner;
    std::optional<Uuid> rescueBannerID;
    RescueSize rescueSize = RescueSize::hd;
    bool isBulkUpscaling = false;
    double bulkUpscaleProgress = 0; // 0…1
};

// The Share folder and its preview server (at most one).
struct ShareState {
    ShareOptions shareOptions;
    std::optional<std::string> sharePreviewURL;
    std::unique_ptr<SharePreviewServer> shareServer;
};

// Review tabs, the player and downloads of a tab.
struct ReviewState {
    std::uint64_t deskBindingToken = 0;
    std::uint64_t deskNoticeRevision = 0;
    double playheadSeconds = 0;
    std::string libraryQuery;
    bool showFreshOnly = false;
    std::optional<Uuid> reviewFocusID;
    std::uint64_t undoToken = 0;
    bool isDownloadingView = false;
    double viewDownloadProgress = 0; // 0…1
};

// Stage flags and generation counters of the pack job.
struct PackJobState {
    std::optional<PackStepSkip> skippableStep;
    bool scoringLive = false;
    bool lyricLive = false;
    bool scoringSkipped = false;
    bool lyricSkipped = false;
    bool clipsSkipped = false;
    std::optional<std::string> stemSplitNotice;
    std::uint64_t scoringGeneration = 0;
    std::uint64_t taggingGeneration = 0;
    std::uint64_t stemGeneration = 0;
    bool isNamingPerson = false;
};

// The open access to the selected master and its preparation.
struct MasterAccessState {
    std::shared_ptr<const PersistentBookmarkAccess> sourceAccess;
    std::optional<std::vector<std::uint8_t>> sourceAccessBookmark;
    std::optional<std::filesystem::path> resolvedPreviewURL;
    std::string masterPrepareMessage;
    double masterPrepareProgress = 0; // 0…1
    bool masterPrepareActive = false;
    std::optional<std::vector<std::uint8_t>> failedPreviewBookmark;
    bool previewRestoreFailed = false;
    std::string lastPreviewRestoreMessage;
};

// The state of the library file in this run.
struct LibraryFileState {
    bool libraryLoaded = false;
    bool preserveUnreadableLibrary = false;
    bool didBackupLibrary = false;
    bool isApplyingLibrary = false;
};

// The background task slots; each holds at most one task.
struct AppTasks {
    explicit AppTasks(QObject* context)
        : activeTask(context), stemSplitTask(context), scoringTask(context), lyricPackTask(context),
          stemClock(context), lyricAudioTask(context), viewDownloadTask(context), bulkUpscaleTask(context),
          saveTask(context), expressionTask(context), previewResolutionTask(context),
          readablePreviewTask(context), motionRebuildTask(context), libraryLoadTask(context) {}

    // Cancels every task and waits for their workers, for an owner whose
    // members must outlive them.
    void stopAll() {
        for (TaskHandle* handle :
             {&activeTask, &stemSplitTask, &scoringTask, &lyricPackTask, &stemClock, &lyricAudioTask,
              &viewDownloadTask, &bulkUpscaleTask, &saveTask, &expressionTask, &previewResolutionTask,
              &readablePreviewTask, &motionRebuildTask, &libraryLoadTask})
            handle->stopAndJoin();
    }

    TaskHandle activeTask; // the pack job or an export
    TaskHandle stemSplitTask;
    TaskHandle scoringTask;
    TaskHandle lyricPackTask;
    TaskHandle stemClock;
    TaskHandle lyricAudioTask;
    TaskHandle viewDownloadTask;
    TaskHandle bulkUpscaleTask;
    TaskHandle saveTask;
    TaskHandle expressionTask;
    TaskHandle previewResolutionTask;
    TaskHandle readablePreviewTask;
    TaskHandle motionRebuildTask;
    TaskHandle libraryLoadTask;
};

class AppState : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* interruptedMessage = "Last job was interrupted.";
    static constexpr const char* unreadableLibraryMessage =
        "Saved projects could not be read. They were left on this computer.";
    static constexpr const char* saveFailurePrefix = "Could not save project state: ";

    // Starts up: initial values, the appearance, then the library load,
    // which finishes later on the main thread.
    explicit AppState(AppServices services = {}, QObject* parent = nullptr);
    ~AppState() override;

    const AppServices& services() const { return services_; }

    // --- Projects and selection ---
    const std::vector<QuillmarkProject>& projects() const { return projects_; }
    const std::optional<Uuid>& selectedProjectID() const { return selectedProjectID_; }
    // Runs the selection change rule when the id differs.
    void setSelectedProjectID(const std::optional<Uuid>& id);
    std::optional<std::size_t> selectedProjectIndex() const;
    const QuillmarkProject* selectedProject() const;

    void updateSelectedProject(const std::function<void(QuillmarkProject&)>& mutation);
    void updateProject(const Uuid& id, const std::function<void(QuillmarkProject&)>& mutation);
    void setPack(const PackConfig& config);
    void setProgress(double fraction, const Uuid& projectID);

    void ensureSelectedProject();
    void addEmptyProject();
    void deleteSelectedProject();
    void ensureDefaultExportFolder();

    // --- Settings ---
    const StudioProfile& studio() const { return studio_; }
    void setStudio(const StudioProfile& studio);
    const ExportOptions& exportOptions() const { return exportOptions_; }
    // Runs the export-options change rule.
    void setExportOptions(const ExportOptions& options);
    const LibraryLocations& library() const { return library_; }
    void setLibrary(const LibraryLocations& library);
    QuillmarkAppearance appearance() const { return appearance_; }
    // Runs the appearance change rule.
    void setAppearance(QuillmarkAppearance appearance);
    void applyAppearance();

    // --- Status line and failures ---
    const std::string& statusMessage() const { return statusMessage_; }
    void setStatusMessage(const std::string& message);
    void showError(const std::exception& error, const std::optional<Uuid>& projectID = std::nullopt);
    void markProjectFailed(QuillmarkProject* project, const std::string& message, bool saveNow);
    std::string diagnosticsText() const;

    // --- Interrupted jobs ---
    bool hasInterruptedJob() const;
    std::optional<QuillmarkProject> resumableProject() const;
    std::string resumeBlockReason() const;

    // --- Selection follow-ups ---
    void restorePreviewAccess();
    void startExpressionTask(const std::optional<Uuid>& projectID = std::nullopt);
    void startStillThumbnailPass();

    // --- Library file ---
    void loadLibrary();
    void applyLoadedLibrary(std::optional<LoadedLibrary> loaded);
    void saveLibrary();
    void scheduleSave();

    // --- Folders ---
    std::filesystem::path cacheFolder();
    std::filesystem::path exportFolderURL() const;
    void ensureProjectExportFolder();
    void setSelectedProjectOutputFolder(const std::vector<std::uint8_t>& bookmark, const std::string& name);
    std::string exportFolderDisplayName() const;
    std::string packFolderPreviewPath() const;
    void fillPackFolderName();
    void pinExportFolder(const std::filesystem::path& url);
    void chooseStudioLogo();
    void chooseCreativeModel();
    void clearCreativeModel();
    void chooseAppCacheFolder();
    void useDefaultAppCache();
    void chooseDefaultExportFolder();
    void useDefaultExportFolder();
    void chooseProjectCacheFolder();
    void useDefaultProjectCache();
    void chooseProjectExportFolder();
    void setProjectExportFolder(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark);
    void setLibraryFolderName(const std::string& name, PackFolder folder);

    // --- Reveal in the file manager (a reveal that finds nothing leaves a
    // short sentence in the status line, which a later reveal clears) ---
    void reveal(const std::vector<std::filesystem::path>& urls);
    void clearRevealNotice();
    void reveal(const std::string& path);
    void revealBookmark(const std::optional<std::vector<std::uint8_t>>& bookmark);
    void revealBookmarkedFile(const std::vector<std::uint8_t>& bookmark, const std::string& missingMessage);
    void revealExtraClip(std::ptrdiff_t index);
    std::filesystem::path cacheRoot(const QuillmarkProject& project) const;
    void revealStills(const QuillmarkProject* project = nullptr);
    void revealCacheFolder(const QuillmarkProject* project = nullptr, bool projectCacheCounts = false);

    // --- Project edits ---
    void toggleHero(const Uuid& frameID);
    void toggleMotion(const Uuid& id);
    void setIncludeLyrics(bool include, const Uuid& motionID);
    void setCaptionFont(CaptionFont font, const Uuid& motionID);
    void setMotionRange(const Uuid& id, std::optional<double> start, std::optional<double> duration);

    // --- Drops and files opened from the file manager ---
    // Sorts dropped or opened files into videos, songs and folders and routes
    // them into the intake or the export folder; reports what it cannot use.
    void handleDrop(const std::vector<std::filesystem::path>& urls);
    void importDroppedVideos(const std::vector<std::filesystem::path>& urls);
    void attachDroppedMaster(const std::filesystem::path& url);
    void importDroppedClips(const std::vector<std::filesystem::path>& urls);

    // --- Clip files of the motion clips ---
    // Both runs below are called on a worker thread: they wait for one clip
    // at a time and hop to the main thread for every look at the model. They
    // return when done, skipped, stopped or when the model goes away.
    // Cuts every motion clip of the project into its cached clip file,
    // reporting progress; `announce` when run as the pack's clip step.
    void buildClipFiles(const Uuid& projectID, const std::filesystem::path& master, bool announce,
                        std::stop_token stop);
    // Writes every clip again at the master's picture size, with audio.
    void rebuildClipsAtFullSize(const Uuid& projectID, const std::filesystem::path& master,
                                std::stop_token stop);
    void announceClipCount(const Uuid& projectID);
    void setMotionFilePaths(const Uuid& projectID, const std::map<Uuid, std::string>& paths);
    // The motion clips of the project, empty when no project has the id.
    std::vector<MotionCandidate> motions(const Uuid& projectID) const;

    // --- Reveal of songs, stems and full-resolution files ---
    void revealSong(const QuillmarkProject* project = nullptr);
    void revealStem(bool instrumental, const QuillmarkProject* project = nullptr);
    std::optional<std::filesystem::path> stemURL(const QuillmarkProject& project, bool instrumental) const;
    void revealFullResolutionStills(const QuillmarkProject* project = nullptr);
    // Measures the clip files in the background, then reveals the
    // master-sized ones, else the master.
    void revealFullResolutionVideos(const QuillmarkProject* project = nullptr);
    // Its second half, on the main thread, once the clip files are measured.
    void revealMeasuredVideos(const std::vector<std::string>& clipPaths, int masterWidth, int masterHeight,
                              const std::optional<std::vector<std::uint8_t>>& sourceBookmark,
                              const StillPixels::VideoSizeTable& sizes);

    // --- intake ---
    // Bringing files into projects. Main thread; the follow-up work of a new
    // master or song runs in the background and applies itself there.
    void createProject(const std::string& name, const std::string& subtitle,
                       const std::optional<PickedItem>& master, const std::optional<PickedItem>& song,
                       const std::optional<PickedItem>& exportFolder);
    // No project id: the selected project.
    void attachMaster(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark,
                      const std::optional<Uuid>& projectID = std::nullopt);
    void attachSong(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark);
    void chooseMaster();
    void chooseSong();
    void addClips();
    void newProjectsFromVideos();
    void importClips(const std::vector<PickedItem>& clips);
    void importVideos(const std::vector<PickedItem>& videos);
    void stageMaster(const Uuid& projectID, const std::filesystem::path& url,
                     const std::vector<std::uint8_t>& bookmark);
    void setSelectedProjectTitle(const std::string& artist, const std::string& song);
    void addExtraClips(const std::vector<PickedItem>& clips);

    // The hand-off of a master: measuring it, opening its grant, making it
    // readable with progress, and restoring its access after a selection
    // change. Results are applied only while the selected project's master
    // grant is still the one the work started with.
    // Runs on a worker (started by attachMaster); waits for the main thread
    // for every step that touches state.
    void completeMasterAttach(const std::filesystem::path& url, const Uuid& projectID, bool hasSong,
                              std::stop_token stop);
    void openMasterAccess(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark,
                          bool resetPreview);
    void makeMasterReadable(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark);
    void reportMasterPreparation(const PreparationStage& stage, double fraction,
                                 const std::vector<std::uint8_t>& bookmark);
    void applyReadableMaster(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark);
    void masterPreparationFailed(const std::exception& error, const std::filesystem::path& url,
                                 const std::vector<std::uint8_t>& bookmark);
    void startMotionRebuild(const std::filesystem::path& master, const Uuid& projectID);
    // Starts the restore in the preview resolution task; it gives up after
    // eight seconds and drops a resolution that comes later.
    void resolvePreviewAccess(const std::vector<std::uint8_t>& bookmark);
    void recordPreviewRestoreFailure(const std::exception& error, const std::vector<std::uint8_t>& bookmark);
    bool masterFailedToOpen() const;
    void dismissUpscaleNotice(const QuillmarkProject& project);
    static constexpr std::chrono::seconds previewRestoreLimit{8};

    // Whether the selected project's audio can be heard before lyrics exist.
    void refreshLyricAudioCheck();
    // The first candidate file (extra, vocal stem, audio, preview; existing,
    // without repeats) whose sound can be heard decides true; unknown when
    // none can and one could not tell. Returns the audio URL with the verdict.
    // Any thread.
    static std::pair<std::filesystem::path, std::optional<bool>>
    audibleAudioVerdict(const std::optional<std::filesystem::path>& candidate,
                        const std::string& vocalStemPath, const std::filesystem::path& audio,
                        const std::optional<std::filesystem::path>& preview, std::stop_token stop = {});
    // Resolves the grants (stale refused), holds the files open while `body`
    // runs and calls it with (master or none, audio): the song when there is
    // one, else the master. Throws BookmarkError::unavailable without grants,
    // and the resolution's error. Any thread.
    static void withAudioSource(const std::optional<std::vector<std::uint8_t>>& master,
                                const std::optional<std::vector<std::uint8_t>>& song,
                                const std::function<void(const std::optional<std::filesystem::path>& master,
                                                         const std::filesystem::path& audio)>& body);
    // The unstored follow-up tasks of attached masters and songs.
    BackgroundTasks attachTasks;
    // --- end intake ---

    // --- Plain state of the other subsystems ---
    SheetState sheets;
    RescueState rescue;
    ShareState share;
    ReviewState review;
    PackJobState packJob;
    MasterAccessState master;
    LibraryFileState libraryFile;
    QUndoStack undoManager;
    AppTasks tasks{this};

  signals:
    void projectsChanged();
    void selectionChanged();
    void statusMessageChanged();
    void studioChanged();
    void exportOptionsChanged();
    void libraryChanged();
    void appearanceChanged();
    void undoTokenChanged();

  private:
    friend class UndoableToggle;

    QuillmarkProject* findProject(const Uuid& id);
    QuillmarkProject* currentProject();
    const Clock& clock() const;
    void applyHeroToggle(const Uuid& frameID);
    void applyMotionToggle(const Uuid& id);

    AppServices services_;
    std::vector<QuillmarkProject> projects_;
    std::optional<Uuid> selectedProjectID_;
    StudioProfile studio_;
    ExportOptions exportOptions_;
    LibraryLocations library_;
    QuillmarkAppearance appearance_ = QuillmarkAppearance::dark;
    std::string statusMessage_;
};

} // namespace quillmark
