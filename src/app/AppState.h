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
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QUndoStack>

#include "app/AppServices.h"
#include "app/ShareHandles.h"
#include "app/grants/PersistentBookmarkAccess.h"
#include "app/library/LibraryFile.h"
#include "app/tasks/TaskHandle.h"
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
