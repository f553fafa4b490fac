#pragma once

// Exports: the content pack, single clips, stills, social sizes and versions, and the downloads of review
// tabs and of every video.
//
// Every action captures its project when asked and works on that project whatever is selected later. The
// pack and the social versions run in the store's active task (starting either cancels the pack job); the
// single-item exports run side by side on workers nobody cancels; one download at a time holds the
// download slot. Their ends come back here on the main thread.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>

#include "app/actions/AllVideosExport.h"
#include "app/actions/ViewDownloadRun.h"
#include "app/exports/DownloadState.h"
#include "app/intake/BackgroundTasks.h"
#include "app/tasks/TaskHandle.h"
#include "model/ClipExportPlan.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"
#include "pipeline/MasterFrame.h"
#include "platform/foundation/Uuid.h"
#include "stills/pictures/FinishedExports.h"

namespace quillmark {

class FolderActions;
class MasterSession;
class PackJobController;

class ProjectStore;
struct ClipExportRequest;
struct ExportOptions;
struct MediaExportResult;
struct ReviewState;
struct SocialSizesJob;
struct StillCopyJob;
struct StillExportJob;

// What the exports reach beyond the store, handed in by the model that owns them.
// What the exports reach of the store beyond ProjectStore.
struct ExportLinks {
    // The review tabs' focus, playhead, search and fresh-only switch.
    std::function<const ReviewState&()> review;
    // Runs the export-options change rule.
    std::function<void(const ExportOptions&)> setExportOptions;
    // Closes the "Export the pack…" sheet.
    std::function<void()> closeExportSheet;
};

class ExportController : public QObject {
    Q_OBJECT

  public:
    // `folders` chooses and reveals the export folders, `master` gives what a
    // frame grab reads, and the pack job's serial (raised by every job start)
    // decides whether a pack export's late end still applies.
    ExportController(ProjectStore& store, FolderActions& folders, const MasterSession& master,
                     const PackJobController& packJob, ExportLinks links, QObject* parent = nullptr);
    // Stops and joins every export and download before the state they reach goes.
    ~ExportController() override;

    const DownloadState& state() const { return state_; }

    // --- The content pack: "Export the pack…" ---
    // Refuses in the status line, or starts the export of the selected project in the active task
    // (cancelling what it held). The export works on a snapshot: its progress, result and failure go to the
    // project it started with, whatever is selected meanwhile.
    void exportPack();

    // --- The kept social versions ---
    // Writes every kept social version of the selected project into "<title>-Social" in its export folder,
    // in the active task; refuses with a status text when a grant or a kept version is missing.
    void exportSocialVersions();

    // --- Single-item exports: one clip, one still, social sizes and saved versions. Each asks for its
    // file or folder from a posted call, so the action returns first. ---
    // The clip's forms next to a file chosen in a save panel.
    void exportClip(const Uuid& motionID, const ClipExportKindSet& kinds);
    // The focused clip, else the first kept one.
    void exportSelectedClip(const ClipExportKindSet& kinds);
    // The suggested file name of a clip export of the selected project.
    std::string clipFileName(const MotionCandidate& motion, const std::optional<ClipExportPlan>& plan) const;
    // One still of the master at a time, cropped and upscaled (none: the configured engine), or a
    // watermarked proof.
    void exportStill(double seconds, FrameCropMode crop, std::optional<StillUpscale> upscale, bool asProof);
    // The focused still of the selected project, else the first within 0.08 s of the time.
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
    // The workers of the single-item exports, joined when the controller goes.
    const BackgroundTasks& exportTasks() const { return exportTasks_; }

    // --- Downloads: a review tab into a dated folder, or every video (and photo) of the project at master
    // size. One job at a time holds the download slot; starting one cancels the one running. ---
    // Refuses in the status line, or asks for a folder (from a posted call, so the command returns first)
    // and starts the export.
    void exportAllVideos(bool includePhotos);
    // The Download control of a review tab: refuses in the status line, or asks for a folder (from a posted
    // call) and writes what the tab shows, narrowed to `selection` when it is not empty.
    void downloadView(ViewDownloadSection section, const ViewDownloadQuality& quality,
                      const std::set<Uuid>& selection = {});
    // Whether the tab's Download control has anything to write.
    bool hasViewDownloadContent(ViewDownloadSection section, const std::set<Uuid>& selection = {}) const;
    // The cancel control: stops the running job at its next check.
    void cancelViewDownload();

    // --- Quitting ---
    // Asks the download to stop without waiting for it.
    void cancelJobs();
    // Stops and joins every worker of the single-item exports and downloads.
    void stopAndJoinJobs();
    // Applies the ends a stopped job posted here by hand (a cancelled download, or a pack export once the
    // store's active task that ran it was joined), so nothing changes after the last save.
    void applyStoppedEnds();

  signals:
    void changed();

  private:
    friend struct AppStateTestAccess;

    template <class Mutation> void updateDownload(Mutation&& mutation) {
        mutation(state_);
        emit changed();
    }

    // The pack export's progress and its end, on the main thread.
    void applyPackExportProgress(const Uuid& projectID, const std::string& message, double fraction);
    void finishPackExport(const Uuid& projectID, const std::optional<MediaExportResult>& result,
                          std::exception_ptr error);

    // The social versions' ends.
    void finishSocialExport(const Uuid& projectID, const std::filesystem::path& folder, std::size_t count);
    void markSocialExportCancelled(const Uuid& projectID);

    // Runs `work` on a worker of exportTasks_; the step it returns runs on the main thread. A failure goes
    // to showError, a stop ends quietly.
    void startExportWork(std::function<std::function<void()>(std::stop_token)> work);
    void runClipExport(const ClipExportRequest& request);
    void runStillExport(const std::shared_ptr<StillExportJob>& job);
    void runSocialSizesExport(const std::shared_ptr<SocialSizesJob>& job);
    std::shared_ptr<SocialSizesJob> newSocialSizesJob(const QuillmarkProject& project,
                                                      const std::vector<SocialFormat>& formats) const;
    void runStillCopy(const std::shared_ptr<StillCopyJob>& job);

    // Takes the download slot for a new job: returns the job's serial.
    std::uint64_t beginViewDownload(const std::string& status);
    void showViewDownloadStep(double fraction, const std::string& status);
    // The ends of a job; each runs only while no newer job holds the slot.
    void endViewDownload();
    void abandonAllVideosExport(const std::filesystem::path& folder, const std::string& message);
    // A download or all-videos worker that stopped: its folder goes (a replaced job's too), and the
    // cancelled end is posted, applying only while no newer job holds the slot (the handle drops what a
    // stopped task posts).
    void endStoppedDownload(const TaskTicket& ticket, std::uint64_t serial,
                            const std::filesystem::path& folder, const std::string& message);
    void failViewDownload(std::exception_ptr error, const std::filesystem::path& folder,
                          const std::string& cancelMessage);
    void runAllVideosExport(AllVideosJob job);
    void startViewDownload(ViewDownloadJob job);
    void finishViewDownload(const std::vector<std::filesystem::path>& files, ViewDownloadSection section,
                            const std::filesystem::path& folder);
    void finishAllVideosExport(const AllVideosTally& tally, const std::filesystem::path& folder);

    ProjectStore& store_;
    FolderActions& folders_;
    const MasterSession& master_;
    const PackJobController& packJob_;
    ExportLinks links_;
    DownloadState state_;
    // Raised by every download start: a job's cancelled end applies only while its serial is still the
    // newest.
    std::uint64_t viewDownloadSerial_ = 0;
    // Raised by every pack export: an export's end applies only while its serial is still the newest.
    std::uint64_t packExportSerial_ = 0;
    // Clip, still, social-size and version exports run side by side and cannot be stopped; they end with
    // the controller.
    BackgroundTasks exportTasks_;
    TaskHandle viewDownloadTask{this};
};

} // namespace quillmark
