#pragma once

// The one application model. It lives on the main thread for the whole run
// and owns the projects, the studio's settings, the selection, the status
// line, the handles of the background tasks and the state of the library
// file. Every change of a project goes through it; views follow it through
// its signals. All members are used on the main thread only.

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

#include "analysis/audio/StemSplitStatus.h"
#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/ShareHandles.h"
#include "app/StatusNotice.h"
#include "app/actions/AllVideosExport.h"
#include "app/actions/BulkUpscaleChoice.h"
#include "app/actions/BulkUpscaleRun.h"
#include "app/actions/RescueRun.h"
#include "app/actions/ViewDownloadRun.h"
#include "app/intake/BackgroundTasks.h"
#include "app/library/LibraryFile.h"
#include "app/library/LibrarySaver.h"
#include "app/panels/FilePanels.h"
#include "app/tasks/TaskHandle.h"
#include "model/CaptionFont.h"
#include "model/ClipExportPlan.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/PackConfig.h"
#include "model/PackFolder.h"
#include "model/Preferences.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"
#include "model/StudioProfile.h"
#include "pipeline/PackJob.h"
#include "pipeline/PackJobContext.h"
#include "pipeline/PackStageWorkHandle.h"
#include "pipeline/TagPass.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Uuid.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"
#include "stills/FinishedExports.h"
#include "stills/PendingRescueDisclosure.h"
#include "stills/RescueSize.h"
#include "stills/VideoSizeTable.h"

namespace quillmark {

struct ClipExportRequest;
struct MediaExportResult;
struct ShareWriteResult;
struct StillExportJob;
struct SocialSizesJob;
struct StillCopyJob;
class ExportController;
class FolderActions;
class MasterSession;
class PackJobController;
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
    // The link the preview was opened with: the server's address, or the
    // Share folder's "index.html" file when no server could start.
    std::optional<std::string> sharePreviewURL;
    std::unique_ptr<SharePreviewServer> shareServer;
    std::uint16_t sharePreviewPort = 0; // the running server's port; 0 without one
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
    // Raised by every start: a job's late outcome applies only while its
    // serial is still the newest.
    std::uint64_t jobSerial = 0;
    // The project of the job that runs now; none between jobs.
    std::optional<Uuid> runningJobProjectID;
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
    explicit AppTasks(QObject* context)
        : activeTask(context), stemSplitTask(context), scoringTask(context), lyricPackTask(context),
          stemClock(context), viewDownloadTask(context), bulkUpscaleTask(context), saveTask(context),
          expressionTask(context), libraryLoadTask(context) {}

    // Asks every task to stop without waiting for it.
    void cancelAll() {
        for (TaskHandle* handle :
             {&activeTask, &stemSplitTask, &scoringTask, &lyricPackTask, &stemClock, &viewDownloadTask,
              &bulkUpscaleTask, &saveTask, &expressionTask, &libraryLoadTask})
            handle->cancel();
    }

    // Cancels every task and waits for their workers, for an owner whose
    // members must outlive them.
    void stopAll() {
        for (TaskHandle* handle :
             {&activeTask, &stemSplitTask, &scoringTask, &lyricPackTask, &stemClock, &viewDownloadTask,
              &bulkUpscaleTask, &saveTask, &expressionTask, &libraryLoadTask})
            handle->stopAndJoin();
    }

    TaskHandle activeTask; // the pack job or an export
    TaskHandle stemSplitTask;
    TaskHandle scoringTask;
    TaskHandle lyricPackTask;
    TaskHandle stemClock;
    TaskHandle viewDownloadTask;
    TaskHandle bulkUpscaleTask;
    TaskHandle saveTask;
    TaskHandle expressionTask;
    TaskHandle libraryLoadTask;
};

class AppState : public QObject, public ProjectStore {
    Q_OBJECT

  public:
    static constexpr const char* interruptedMessage = "Last job was interrupted.";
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
    // Rescue and bulk upscale.
    // The Share folder and its preview.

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
    void updateProject(const Uuid& id, const std::function<void(QuillmarkProject&)>& mutation);
    void updateProject(const Uuid& id, const std::function<void(QuillmarkProject&)>& mutation,
                       ProjectSave save) override;
    void setPack(const PackConfig& config);
    void setProgress(double fraction, const Uuid& projectID) override;

    void ensureSelectedProject();
    void addEmptyProject();
    void deleteSelectedProject();
    void ensureDefaultExportFolder();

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
    void applyAppearance();

    // --- Status line and failures ---
    // The text, and which of the model's own notices it is (none for any
    // other text). Decisions look at the notice, never at the text.
    const std::string& statusMessage() const override { return statusMessage_; }
    StatusNotice statusNotice() const override { return statusNotice_; }
    void setStatusMessage(const std::string& message, StatusNotice notice = StatusNotice::none);
    void setStatus(const std::string& text, StatusNotice notice = StatusNotice::none) override {
        setStatusMessage(text, notice);
    }
    void showError(const std::exception& error, const std::optional<Uuid>& projectID = std::nullopt) override;
    void markProjectFailed(QuillmarkProject* project, const std::string& message, bool saveNow);
    std::string diagnosticsText() const;

    // --- Interrupted jobs ---
    bool hasInterruptedJob() const;
    std::optional<QuillmarkProject> resumableProject() const;
    std::string resumeBlockReason() const;

    // --- Selection follow-ups (the master's are the master session's) ---
    void startExpressionTask(const std::optional<Uuid>& projectID = std::nullopt);

    // --- Library file ---
    // Reading happens off the main thread; `libraryLoaded` tells when the
    // result has been applied.
    const LibraryFileState& libraryFile() const { return libraryFile_; }
    void loadLibrary();
    void applyLoadedLibrary(std::optional<LoadedLibrary> loaded);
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

    // --- The content pack: "Export the pack…" ---
    // Refuses in the status line, or starts the export of the selected
    // project in the active task (cancelling what it held). The export works
    // on a snapshot: its progress, result and failure go to the project it
    // started with, whatever is selected meanwhile.
    void exportPack();

    // --- "Share pack…" and its loopback preview ---
    void setShareOptions(const ShareOptions& options);
    // Writes the Share folder inside the selected project's last pack with
    // the share options, then opens its preview (replacing a running one).
    void share();
    // Stops the preview server, if one runs, and forgets the preview link.
    void stopSharePreview();
    // The selected project's Share page as a file link; none without one.
    std::optional<std::string> shareIndexURL() const;
    // Puts the preview link (else the Share page's file link) on the clipboard.
    void copySharePreviewLink();
    // Opens the preview link (else the Share page's file link) in the browser.
    void openSharePage();
    // The tunnel command the share sheet shows for the running server's port.
    std::string shareTunnelCommand() const;
    bool hasExportedPack() const;
    // No project given: the selected project.
    void revealShareFolder(const QuillmarkProject* project = nullptr);
    void revealExportFolder(const QuillmarkProject* project = nullptr);
    void revealBookmarkedFolder(const std::vector<std::uint8_t>& bookmark, const std::string& missingMessage);
    // Opens a link in the desktop's browser (the openURL seam).
    void openURL(const std::string& link);

    // --- Folders ---
    // The working cache folder of the selected project, created.
    std::filesystem::path cacheFolder() override;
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
    // The folder under which a project's cached files are looked for; the
    // same choice as cacheFolder(), without opening or creating anything.
    std::filesystem::path cacheRoot(const QuillmarkProject& project) const;
    void revealStills(const QuillmarkProject* project = nullptr);
    void revealCacheFolder(const QuillmarkProject* project = nullptr, bool projectCacheCounts = false);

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
    // Writes every kept social version of the selected project into
    // "<title>-Social" in its export folder, in the active task; refuses
    // with a status text when a grant or a kept version is missing.
    void exportSocialVersions();
    const QUndoStack& undoManager() const { return undoManager_; }

    // --- Drops and files opened from the file manager ---
    // Sorts dropped or opened files into videos, songs and folders and routes
    // them into the intake or the export folder; reports what it cannot use.
    void handleDrop(const std::vector<std::filesystem::path>& urls);
    void importDroppedVideos(const std::vector<std::filesystem::path>& urls);
    void attachDroppedMaster(const std::filesystem::path& url);
    void importDroppedClips(const std::vector<std::filesystem::path>& urls);

    // --- Clip files of the motion clips (cut on workers, see
    // app/intake/ClipFileRuns.h) ---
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

    // --- Rescue of one still and the upscale of every still (main thread;
    // the grabs, the redraw and the upscales run on workers) ---
    // Runs on the main thread once a Rescue has ended: declined for want of
    // consent, failed (reported) or stored.
    using RescueDone = std::function<void()>;
    // The Rescue of a still of the selected project; nothing without one.
    void rescue(const Uuid& frameID);
    // Records the consent the pending Rescue asked for (its kind of project
    // and its destination) and starts that Rescue.
    void acceptRescueDisclosure();
    // Drops the pending Rescue without recording any consent.
    void cancelRescueDisclosure();
    // The Rescue of a still of the project `projectID`, from consent to the
    // stored file; the picture, the file and the still's link all stay with
    // that project whatever is selected meanwhile. `disclosureConfirmed`
    // skips the consent look-up (the user has just agreed).
    void performRescue(const Uuid& frameID, bool disclosureConfirmed, const Uuid& projectID,
                       RescueDone done = {});
    void setRescueSize(RescueSize size);
    // Texts a creative upscale leaves when it declines to work on a still.
    static const std::set<std::string>& creativeStopMessages();
    // True while a Rescue waits for consent or its banner or the status line
    // shows one of creativeStopMessages.
    bool creativeUpscaleBlocked() const;
    // Writes `choice`'s file for every still of the selected project that
    // lacks it, one still at a time, or says why nothing starts.
    void startBulkUpscale(const BulkUpscaleChoice& choice);
    // Stops the run before its next still; what it wrote stays and its
    // summary is shown.
    void stopBulkUpscale();

    // --- Single-item exports: one clip, one still, social sizes and saved
    // versions (main thread). Each captures its project when asked and works
    // on that project whatever is selected later; its panel runs from a
    // posted call, so the action returns first, and the decoding and writing
    // run on workers nobody cancels (joined when the model goes). ---
    // The clip's forms next to a file chosen in a save panel.
    void exportClip(const Uuid& motionID, const ClipExportKindSet& kinds);
    // The focused clip, else the first kept one.
    void exportSelectedClip(const ClipExportKindSet& kinds);
    // The suggested file name of a clip export of the selected project.
    std::string clipFileName(const MotionCandidate& motion, const std::optional<ClipExportPlan>& plan) const;
    // One still of the master at a time, cropped and upscaled (none: the
    // configured engine), or a watermarked proof.
    void exportStill(double seconds, FrameCropMode crop, std::optional<StillUpscale> upscale, bool asProof);
    // The focused still of the selected project, else the first within
    // 0.08 s of the time.
    std::optional<CandidateFrame> stillFrame(double seconds) const;
    // The suggested name of a still export (none: the configured engine).
    std::string suggestedStillName(bool png, std::optional<StillUpscale> engine, FrameCropMode crop,
                                   double seconds) const;
    // The ticked social sizes of the master's picture at a time.
    void exportSocialSizes(double seconds, FrameCropMode crop);
    // The ticked social sizes of every kept still and clip, else of the focus.
    void exportSocialSizesForSelection();
    // The clip-sized social formats of one clip (none: the ticked ones).
    void exportClipSocialSizes(const Uuid& motionID, const std::optional<std::vector<SocialFormat>>& formats);
    // The still's creative upscale, re-encoded in the still format.
    void exportCreativeUpscale(const Uuid& frameID);
    // One finished version of a still, copied or re-encoded.
    void exportSavedVersion(const StillPixels::FinishedExport& version, const CandidateFrame& frame);
    void copyStillVersion(const std::string& path, const std::string& suggestedName,
                          const std::string& title);
    const BackgroundTasks& exportTasks() const { return exportTasks_; }
    // --- Downloads: a review tab into a dated folder, or every video (and
    // photo) of the project at master size. One job at a time holds the
    // download slot; starting one cancels the one running. ---
    // Refuses in the status line, or asks for a folder (from a posted call,
    // so the command returns first) and starts the export.
    void exportAllVideos(bool includePhotos);
    // The Download control of a review tab: refuses in the status line, or
    // asks for a folder (from a posted call) and writes what the tab shows,
    // narrowed to `selection` when it is not empty.
    void downloadView(ViewDownloadSection section, const ViewDownloadQuality& quality,
                      const std::set<Uuid>& selection = {});
    // Whether the tab's Download control has anything to write.
    bool hasViewDownloadContent(ViewDownloadSection section, const std::set<Uuid>& selection = {}) const;
    // The cancel control: stops the running job at its next check.
    void cancelViewDownload();

    // --- Pack job requests (the review actions build a PackJob and start it) ---
    void runPack();
    void continuePack();
    void analyzeBestMoments();
    void selectHeroes();
    void scoreStills();
    void findClips();
    // Adds motion clips planned from the stills; returns how many were added.
    int planMotionsFromStills(int limit);
    void buildLyricTimeline();
    void analyzeTimeline();
    void runBatch();
    void applyPreset(PackPreset preset);
    void setPackConfig(const PackConfig& config);
    void syncExportOptions(const std::optional<PackConfig>& config, bool resetFormats);
    void selectSongSection(const std::string& name);

    // --- Starting, stopping and skipping a pack job ---
    // Starts a run on the selected project, or refuses in the status line.
    void startPack(const PackJob& job);
    void stopPack();
    void skipCurrentStep();
    void skipStemSplit();
    void skipLyrics();
    void skipScoring();
    void clearSkippableStep(PackStepSkip step);

    // --- The stages of a running pack job: their reports and endings on the
    // main thread (the stages themselves run on the job's worker) ---
    // An analyzer report while scoring runs: progress, status and the skip control.
    void scoringProgress(const Uuid& projectID, const std::string& message, double fraction);
    // Stills scored so far, while the job's scoring generation is current and
    // the project is still analysing.
    void mergeStreamedFrames(const std::vector<CandidateFrame>& batch, const Uuid& projectID,
                             std::uint64_t generation, const std::vector<CandidateFrame>& startFrames);
    // A transcription report while the transcription runs.
    void lyricProgress(const Uuid& projectID, const std::string& message, double fraction);
    // The endings of a split that brought no stems, while its generation is current.
    void stemSplitSkipped(std::uint64_t generation, bool jobCancelled);
    void stemSplitFailed(std::uint64_t generation, std::exception_ptr error);

    // --- Stem-split watch (a one-second clock on the model's Clock) ---
    void resetStemWatch();
    void startStemClock(const Uuid& projectID, std::uint64_t generation);
    void refreshStemWatch(std::uint64_t generation);
    void noteStemSplitSignal(const StemSplitSignal& signal, const Uuid& projectID, std::uint64_t generation);
    void stopStemWatch(std::uint64_t generation);

    // --- Finishing a pack job ---
    // The last stage of a run, on the main thread: applies the job to its
    // project (saved at once), writes the summary note with a pending
    // stem-split notice, clears the notice and starts the tagging pass of
    // the project once this call has returned.
    void finishPackJob(const PackJob& job, const Uuid& projectID, bool songOnly);

    // --- Tagging pass (the collection runs on a worker on copies of the
    // project's lists; only the newest pass merges) ---
    void startTaggingPass(const Uuid& projectID);
    // Merges a pass into the project, stamps it and saves at once.
    void applyTagPass(const Uuid& projectID, const AssetTagPass& pass);
    // The expression scan (the body of the expressionScan engine): measures
    // the smile of every still of the project without a measure, on a worker
    // in the expression task; a newer scan drops an older one's measures.
    void runExpressionScan(const Uuid& projectID);
    // Stores the measures on stills that still have none, stamps the project
    // and saves at once.
    void applySmileLifts(const Uuid& projectID, const std::map<Uuid, double>& lifts);

    // --- People ---
    // Starts a find-more job for the person on the still, finding the still's
    // face print first; without one, opens the naming flow.
    void findMore(const Uuid& stillID);
    // Opens the naming flow for a still of the selected project; `name` is
    // the suggested name (empty for none). Nothing while a naming runs.
    void findFaces(const Uuid& stillID, const std::string& name);
    // Labels the person (name trimmed) on the still of the project the naming
    // started on; nothing for a blank name or an empty print.
    void applyPersonName(const std::string& name, const Uuid& projectID, const Uuid& frameID,
                         const LocalMediaTagger::FacePrint& printData,
                         const std::vector<LocalMediaTagger::FacePrint>& facePrints);

    // --- Keywords (asked through the text prompt) ---
    void addKeywordToFrame(const Uuid& frameID);
    void addKeywordToMotion(const Uuid& motionID);

    // --- Social range, artist and song, and lyric desk edits of the
    // selected project (each stamps it and schedules a save) ---
    void setSocialRangeStart(double time);
    void setSocialRangeEnd(double time);
    // While a mark is dragged (`persist` false) the range changes without a
    // stamp or a save; the end of the drag calls again with `persist` true.
    void setSocialRange(double start, double end, bool persist);
    void clearSocialRange();
    void setArtist(const std::string& text);
    void setSong(const std::string& text);
    void setLyricText(const Uuid& id, const std::string& text);
    void retimeLyricLine(const Uuid& id, double start, double duration);
    // A blank line at the playhead.
    void addLyricLine();
    void deleteLyricLine(const Uuid& id);
    void slipLyrics(double bySeconds);

    // --- State of the other subsystems; each group has one change signal ---
    const SheetState& sheets() const { return sheets_; }
    void setSheets(const SheetState& sheets);
    const RescueState& rescue() const { return rescue_; }
    const ShareState& shareState() const { return share_; }
    const ReviewState& review() const { return review_; }
    const PackJobState& packJob() const { return packJob_; }
    // The step the user may skip now, if any.
    void setSkippableStep(std::optional<PackStepSkip> step);
    // The background task slots (each holds at most one task) and the
    // unstored tasks nobody cancels: follow-ups of attached songs, the
    // tagging pass and the naming grabs; all joined when the model goes.
    const AppTasks& tasks() const { return tasks_; }
    TaskHandle& activeTask() override { return tasks_.activeTask; }
    const BackgroundTasks& attachTasks() const { return attachTasks_; }

  signals:
    void projectsChanged();
    void selectionChanged();
    void statusMessageChanged();
    void studioChanged();
    void exportOptionsChanged();
    void libraryChanged();
    void appearanceChanged();
    void undoTokenChanged();
    void sheetsChanged();
    void rescueChanged();
    void shareChanged();
    void reviewChanged();
    void packJobChanged();
    void libraryFileChanged();
    // Once per run, when the saved library (or its absence) has been applied.
    void libraryLoaded();

  private:
    friend class UndoableToggle;
    friend class SocialUndoToggle;
    friend struct AppStateTestAccess;

    QuillmarkProject* findProject(const Uuid& id);
    // Resolves a saved grant for a reveal and opens it. A grant that no
    // longer resolves leaves `missingMessage` (or the resolver's own error)
    // in the status line and gives none.
    std::shared_ptr<const PersistentBookmarkAccess> openForReveal(const std::vector<std::uint8_t>& bookmark,
                                                                  const std::string& missingMessage);
    QuillmarkProject* currentProject();
    void applyHeroToggle(const Uuid& frameID);
    void applyMotionToggle(const Uuid& id);
    void applySocialVersionToggle(const Uuid& id);
    void applyFrameToggle(const Uuid& id);
    void finishSocialExport(const Uuid& projectID, const std::filesystem::path& folder, std::size_t count);
    void markSocialExportCancelled(const Uuid& projectID);
    // Changes the library locations, announces them and saves at once.
    void updateLibrary(const std::function<void(LibraryLocations&)>& mutation);
    void reportSaveFailure(const std::string& reason);
    void askRescueConsent(const Uuid& frameID, const Uuid& projectID, bool isWedding, bool staysOnThisMac);
    void runLocalRescue(const Uuid& frameID, const Uuid& projectID, RescueDone done);
    void runAPIRescue(const Uuid& frameID, const Uuid& projectID, bool disclosureConfirmed, RescueDone done);
    void startRescueRun(const Uuid& frameID, const Uuid& projectID, RescueJob job, RescueDone done);
    void finishRescue(const RescueTarget& target, const std::filesystem::path& file, const RescueDone& done);
    void failRescue(const Uuid& frameID, const std::exception& error, const RescueDone& done);
    void endBulkUpscale(const BulkUpscaleTally& tally);
    // The folder panel of a download; none when dismissed or failed (the
    // failure reported).
    std::optional<std::filesystem::path> chooseDownloadFolder(const std::string& title,
                                                              const std::string& message);
    // Takes the download slot for a new job: returns the job's serial.
    std::uint64_t beginViewDownload(const std::string& status);
    void showViewDownloadStep(double fraction, const std::string& status);
    // The ends of a job; each runs only while no newer job holds the slot.
    void endViewDownload();
    void abandonAllVideosExport(const std::filesystem::path& folder, const std::string& message);
    // A download or all-videos worker that stopped: its folder goes (a
    // replaced job's too), and the cancelled end is posted, applying only
    // while no newer job holds the slot (the handle drops what a stopped task posts).
    void endStoppedDownload(const TaskTicket& ticket, std::uint64_t serial,
                            const std::filesystem::path& folder, const std::string& message);
    void failViewDownload(std::exception_ptr error, const std::filesystem::path& folder,
                          const std::string& cancelMessage);
    void runAllVideosExport(AllVideosJob job);
    void startViewDownload(ViewDownloadJob job);
    void finishViewDownload(const std::vector<std::filesystem::path>& files, ViewDownloadSection section,
                            const std::filesystem::path& folder);
    void finishAllVideosExport(const AllVideosTally& tally, const std::filesystem::path& folder);

    // The pack export's progress and its end, on the main thread.
    void applyPackExportProgress(const Uuid& projectID, const std::string& message, double fraction);
    void finishPackExport(const Uuid& projectID, const std::optional<MediaExportResult>& result,
                          std::exception_ptr error);
    // The Share folder's bookkeeping and its preview.
    void recordShareFolder(const std::filesystem::path& folder);
    void setProjectLastError(const Uuid& projectID, const std::string& message);
    void startSharePreview(const ShareWriteResult& written);
    std::optional<std::string> shareLink() const;

    // Runs `work` on a worker of exportTasks_; the step it returns runs on
    // the main thread. A failure goes to showError, a stop ends quietly.
    void startExportWork(std::function<std::function<void()>(std::stop_token)> work);
    void runClipExport(const ClipExportRequest& request);
    void runStillExport(const std::shared_ptr<StillExportJob>& job);
    void runSocialSizesExport(const std::shared_ptr<SocialSizesJob>& job);
    std::shared_ptr<SocialSizesJob> newSocialSizesJob(const QuillmarkProject& project,
                                                      const std::vector<SocialFormat>& formats) const;
    void runStillCopy(const std::shared_ptr<StillCopyJob>& job);

    // The running stem split as the watch sees it.
    struct StemWatch {
        Uuid projectID;
        Clock::TimePoint started;
        Clock::TimePoint advanced;
        StemSplitStatus::Snapshot snapshot;
    };
    // The stages of one job, run on its worker (AppStatePackDriver.cpp and
    // the AppStatePack<Stage>.cpp files).
    class PackStageHops;
    // A stopped or replaced job's outcome, applied while no newer job started.
    void applyPackCancellation(std::uint64_t serial, const Uuid& projectID);
    void endPackJob(std::uint64_t serial);
    // The naming flow once its picture is there (main thread).
    void presentNamingPanel(const Uuid& projectID, const Uuid& frameID, const NamingPicture& picture,
                            const std::string& name);
    void promptForKeyword(const std::function<void(QuillmarkProject&, const std::string&)>& apply);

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
    template <class Mutation> void updateRescue(Mutation&& m) {
        change(rescue_, &AppState::rescueChanged, std::forward<Mutation>(m));
    }
    template <class Mutation> void updateShare(Mutation&& m) {
        change(share_, &AppState::shareChanged, std::forward<Mutation>(m));
    }
    template <class Mutation> void updateReview(Mutation&& m) {
        change(review_, &AppState::reviewChanged, std::forward<Mutation>(m));
    }
    template <class Mutation> void updatePackJob(Mutation&& m) {
        change(packJob_, &AppState::packJobChanged, std::forward<Mutation>(m));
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
    RescueState rescue_;
    ShareState share_;
    ReviewState review_;
    PackJobState packJob_;
    std::optional<StemWatch> stemWatch_;
    LibraryFileState libraryFile_;
    QUndoStack undoManager_;
    LibrarySaver saver_;
    BackgroundTasks attachTasks_;
    // The project the Rescue waiting for consent started from.
    std::optional<Uuid> pendingRescueProjectID_;
    // The stop of the running bulk upscale: its own, so a stopped run still
    // reaches its end step (a cancelled task's posts would be dropped).
    std::shared_ptr<std::stop_source> bulkUpscaleStop_;
    // Raised by every download start: a job's cancelled end applies only
    // while its serial is still the newest.
    std::uint64_t viewDownloadSerial_ = 0;
    // Raised by every pack export: an export's end applies only while its
    // serial is still the newest.
    std::uint64_t packExportSerial_ = 0;
    // Rescues run side by side and cannot be stopped; they end with the model.
    BackgroundTasks rescueTasks_;
    // Clip, still, social-size and version exports run side by side and
    // cannot be stopped; they end with the model.
    BackgroundTasks exportTasks_;
    AppTasks tasks_{this};
    // The long operations of the pack stages.
    std::shared_ptr<PackStageWork> packStageWork_ = makeStandardPackStageWork();

    // Declared last so that they go first, before the state they reach.
    std::unique_ptr<MasterSession> master_;
    std::unique_ptr<ExportController> exports_;
    std::unique_ptr<FolderActions> folders_;
    std::unique_ptr<PackJobController> packJobController_;
    std::unique_ptr<RescueController> rescueController_;
    std::unique_ptr<ShareController> shareController_;
};

} // namespace quillmark
