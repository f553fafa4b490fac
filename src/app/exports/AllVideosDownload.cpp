// "Export all videos" and "Export all videos and photos": the refusals, the
// folder, the job in the download slot and its summary.

#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"

#include <algorithm>

#include "app/ProjectStore.h"
#include "app/actions/DownloadNames.h"
#include "app/master/MasterSession.h"
#include "app/tasks/MainThread.h"
#include "model/ExportOptions.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace fs = std::filesystem;

// The checks run in order: a selected project, something to export, then a master bookmark. A
// project with nothing to export therefore gets the "No clips" message even without a master.
void ExportController::exportAllVideos(bool includePhotos) {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr) {
        store_.setStatus("Load a master first.");
        return;
    }
    AllVideosJob job = allVideosJob(*project, includePhotos);
    if (job.clips.empty() && job.photos.empty()) {
        store_.setStatus(includePhotos ? "No clips or photos to export." : "No clips to export.");
        return;
    }
    if (!project->sourceBookmark) {
        store_.setStatus("Load a master first.");
        return;
    }
    const ExportOptions& options = store_.exportOptions();
    job.photoSettings.png = options.stillFormat == StillFormat::png;
    job.photoSettings.engine = options.stillUpscale;
    // A stored intensity of 1.4 becomes 1.
    job.photoSettings.strength = std::clamp(options.upscaleIntensity, 0.0, 1.0);
    job.photoSettings.cacheFolder = store_.cacheFolder();
    job.master = master_.masterFrameSource(*project);
    // The folder panel and the task start are deferred through postToMain rather than run inside
    // this call.
    postToMain(this, [this, job = std::move(job)]() mutable { runAllVideosExport(std::move(job)); });
}

void ExportController::runAllVideosExport(AllVideosJob job) {
    const auto chosen = folders_.chooseDownloadFolder(allVideosPanelTitle(job.includePhotos),
                                                      allVideosPanelMessage(job.includePhotos));
    // A dismissed panel ends the export with no status message.
    if (!chosen)
        return;
    // Made here, under a name no other job holds, so a cancel removes only
    // this job's folder.
    try {
        // If the folder cannot be made, the error is shown and no task starts.
        job.destination = createUniqueFolder(allVideosFolderName(job.project, job.includePhotos), *chosen);
    } catch (const std::exception& error) {
        store_.showError(error);
        return;
    }
    // The serial ties the cancel path below to this download.
    const std::uint64_t serial = beginViewDownload(
        job.includePhotos ? "Writing high-resolution videos and photos" : "Writing high-resolution videos");
    // The path is copied out before the job is moved into the task, for the finish and failure
    // handlers.
    const fs::path folder = job.destination;
    viewDownloadTask.start(
        [this, job = std::move(job), serial](const TaskTicket& ticket) {
            try {
                return writeAllVideosAndPhotos(
                    job, AllVideosWriters::standard(),
                    [&](double fraction, const std::string& status) {
                        // Progress reaches the main thread through the ticket.
                        ticket.post([this, fraction, status] { showViewDownloadStep(fraction, status); });
                    },
                    ticket.stopToken());
            } catch (const Cancelled&) {
                // On cancel, the download is ended for this serial and this folder; the exception
                // is then rethrown so the task ends as failed.
                endStoppedDownload(ticket, serial, job.destination, "Export cancelled.");
                throw;
            }
        },
        [this, folder](const AllVideosTally& tally) { finishAllVideosExport(tally, folder); },
        [this, folder](std::exception_ptr error) { failViewDownload(error, folder, "Export cancelled."); });
}

void ExportController::finishAllVideosExport(const AllVideosTally& tally, const fs::path& folder) {
    endViewDownload();
    store_.setStatus(allVideosSummary(tally, folder.filename().string()));
    // The folder is revealed only when something was written into it.
    if (!tally.written.empty())
        folders_.reveal(std::vector<fs::path>{folder});
}

} // namespace quillmark
