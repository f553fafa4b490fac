// "Export all videos" and "Export all videos and photos": the refusals, the
// folder, the job in the download slot and its summary.

#include "app/AppState.h"

#include <algorithm>
#include <system_error>

#include "app/actions/DownloadNames.h"
#include "app/master/MasterSession.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace fs = std::filesystem;

// Refuses in a fixed order: no selected project, then a job with neither clips nor photos, then a
// project without a source bookmark. So a project with no clips and no bookmark gets the "No
// clips" message, not "Load a master first."
void AppState::exportAllVideos(bool includePhotos) {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr) {
        setStatusMessage("Load a master first.");
        return;
    }
    // The job is built from the project before the bookmark check, so the emptiness message can
    // win over the missing-master one.
    AllVideosJob job = allVideosJob(*project, includePhotos);
    if (job.clips.empty() && job.photos.empty()) {
        setStatusMessage(includePhotos ? "No clips or photos to export." : "No clips to export.");
        return;
    }
    if (!project->sourceBookmark) {
        setStatusMessage("Load a master first.");
        return;
    }
    job.photoSettings.png = exportOptions_.stillFormat == StillFormat::png;
    job.photoSettings.engine = exportOptions_.stillUpscale;
    // Keeps the strength within 0 to 1, so an intensity of 1.4 is stored as 1.0 and -0.2 as 0.0.
    job.photoSettings.strength = std::clamp(exportOptions_.upscaleIntensity, 0.0, 1.0);
    job.photoSettings.cacheFolder = cacheFolder();
    // The frame source is taken from the master session at this call, not when the task starts.
    job.master = master_->masterFrameSource(*project);
    // The job is moved into the posted closure, and the folder panel opens later, from
    // runAllVideosExport.
    postToMain(this, [this, job = std::move(job)]() mutable { runAllVideosExport(std::move(job)); });
}

void AppState::runAllVideosExport(AllVideosJob job) {
    const auto chosen = chooseDownloadFolder(allVideosPanelTitle(job.includePhotos),
                                             allVideosPanelMessage(job.includePhotos));
    // An empty result ends the export without a message here; chooseDownloadFolder has already
    // shown any error other than a cancel.
    if (!chosen)
        return;
    // Made here, under a name no other job holds, so a cancel removes only
    // this job's folder.
    try {
        // If the folder cannot be made, the error is shown and no task is started or slot taken.
        job.destination = createUniqueFolder(allVideosFolderName(job.project, job.includePhotos), *chosen);
    } catch (const std::exception& error) {
        showError(error);
        return;
    }
    // The serial handed back here goes to endStoppedDownload if the run is cancelled.
    const std::uint64_t serial = beginViewDownload(
        job.includePhotos ? "Writing high-resolution videos and photos" : "Writing high-resolution videos");
    // The path is copied before the job is moved into the task, because the finish and failure
    // callbacks still need it.
    const fs::path folder = job.destination;
    tasks_.viewDownloadTask.start(
        [this, job = std::move(job), serial](const TaskTicket& ticket) {
            try {
                return writeAllVideosAndPhotos(
                    job, AllVideosWriters::standard(),
                    [&](double fraction, const std::string& status) {
                        // Fraction and status are copied into the posted closure, since status is
                        // a reference that only lives for this progress call.
                        ticket.post([this, fraction, status] { showViewDownloadStep(fraction, status); });
                    },
                    ticket.stopToken());
            } catch (const Cancelled&) {
                // Cleans up with this run's serial and folder, then rethrows so the task still
                // ends through its failure callback.
                endStoppedDownload(ticket, serial, job.destination, "Export cancelled.");
                throw;
            }
        },
        [this, folder](const AllVideosTally& tally) { finishAllVideosExport(tally, folder); },
        [this, folder](std::exception_ptr error) { failViewDownload(error, folder, "Export cancelled."); });
}

// The summary names only the folder's last component, and the folder is revealed only when at
// least one file was written.
void AppState::finishAllVideosExport(const AllVideosTally& tally, const fs::path& folder) {
    endViewDownload();
    setStatusMessage(allVideosSummary(tally, folder.filename().string()));
    if (!tally.written.empty())
        reveal(std::vector<fs::path>{folder});
}

} // namespace quillmark
