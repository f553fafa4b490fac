// The Download control of a review tab: its refusals, the folder, the job in
// the shared download slot and its summary.

#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"

#include <algorithm>
#include <chrono>

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/ReviewState.h"
#include "app/actions/DownloadNames.h"
#include "app/master/MasterSession.h"
#include "app/tasks/MainThread.h"
#include "model/ExportOptions.h"
#include "model/StudioProfile.h"
#include "platform/foundation/Cancelled.h"
#include "social/SocialComposerError.h"

namespace quillmark {

namespace fs = std::filesystem;

// Downloads what a review tab shows into a new folder under one the user picks, using the
// controller's view-download task. hasViewDownloadContent and downloadView both build a plan from
// the section, the review's library query and fresh-only filter, the selection and the current
// time. downloadView refuses empty plans and social stills without social sizes. It then copies
// options and studio into a ViewDownloadJob and posts startViewDownload. That asks for a parent
// folder, makes a unique subfolder and starts the task with a serial from beginViewDownload; the
// task ends in finishViewDownload or failViewDownload.
bool ExportController::hasViewDownloadContent(ViewDownloadSection section,
                                              const std::set<Uuid>& selection) const {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr)
        return false;
    const ReviewState& review = links_.review();
    // The plan depends on the current time, so two calls with the same selection can disagree.
    return !makeViewDownloadPlan(section, *project, review.libraryQuery, review.showFreshOnly, selection,
                                 std::chrono::system_clock::now())
                .isEmpty();
}

void ExportController::downloadView(ViewDownloadSection section, const ViewDownloadQuality& quality,
                                    const std::set<Uuid>& selection) {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr) {
        store_.setStatus("Nothing to download yet.");
        return;
    }
    const ReviewState& review = links_.review();
    const ExportOptions& options = store_.exportOptions();
    ViewDownloadJob job;
    job.project = *project;
    // Built again here rather than reused from hasViewDownloadContent, with a fresh timestamp.
    job.plan = makeViewDownloadPlan(section, *project, review.libraryQuery, review.showFreshOnly, selection,
                                    std::chrono::system_clock::now());
    job.socialFormats = options.resolvedSocialFormats();
    // Checked before the empty-plan test, so a plan with stills, social quality and no ticked
    // sizes reports the missing sizes rather than nothing to download.
    if (!job.plan.stills.empty() && quality.kind == ViewDownloadQuality::Kind::social &&
        job.socialFormats.empty()) {
        store_.setStatus("Tick at least one social size in Export.");
        return;
    }
    if (job.plan.isEmpty()) {
        store_.setStatus(std::string(nothingToDownloadText(section)));
        return;
    }
    job.quality = quality;
    // The quality's engine applies only to engine-kind quality; every other kind uses the options'
    // still upscale.
    job.engine = quality.kind == ViewDownloadQuality::Kind::engine ? quality.engine : options.stillUpscale;
    job.png = options.stillFormat == StillFormat::png;
    // Kept within 0 to 1; for example, 1.4 becomes 1.0 and -0.2 becomes 0.0.
    job.strength = std::clamp(options.upscaleIntensity, 0.0, 1.0);
    job.watermarkText = options.watermarkText;
    job.watermarkOpacity = options.watermarkOpacity;
    job.studioName = store_.studio().name;
    job.logoBookmark = store_.studio().logoBookmark;
    job.cacheFolder = store_.cacheFolder();
    job.master = master_.masterFrameSource(*project);
    // A mutable closure so that the job can be moved again into startViewDownload.
    postToMain(this, [this, job = std::move(job)]() mutable { startViewDownload(std::move(job)); });
}

void ExportController::startViewDownload(ViewDownloadJob job) {
    const auto chosen = folders_.chooseDownloadFolder(
        "Export still",
        "Saves the still on screen into the folder you pick. This is not the full client pack.");
    // When no folder is chosen, nothing is created and no task starts.
    if (!chosen)
        return;
    // Made here, under a name no other job holds, so a cancel removes only
    // this download's folder.
    try {
        // If creating the folder fails, the error is shown and the download never starts.
        job.destination = createUniqueFolder(job.plan.folderName, *chosen);
    } catch (const std::exception& error) {
        store_.showError(error);
        return;
    }
    // The serial goes to the cancel path together with the ticket and the destination.
    const std::uint64_t serial = beginViewDownload("Downloading this tab");
    // Copied out before job is moved into the work closure, for the result and error handlers.
    const fs::path folder = job.destination;
    const ViewDownloadSection section = job.plan.section;
    viewDownloadTask.start(
        [this, job = std::move(job), serial,
         render = store_.services().engines.writeSocialVersion](const TaskTicket& ticket) {
            try {
                // Wraps render so that a missing engine fails only when a vertical is actually
                // rendered, not when the download starts.
                const VerticalRender vertical =
                    [&](const SocialVersion& version, const std::vector<fs::path>& sources,
                        const fs::path& song, const std::vector<TranscriptSegment>& transcript,
                        const fs::path& to, std::stop_token stop) {
                        if (!render)
                            throw SocialComposerError::cannotWrite();
                        render(version, sources, song, transcript, to, stop);
                    };
                return performViewDownload(
                    job, vertical,
                    [&](double fraction, const std::string& status) {
                        // Both the fraction and the status text reach the main thread through the
                        // ticket.
                        ticket.post([this, fraction, status] { showViewDownloadStep(fraction, status); });
                    },
                    ticket.stopToken());
            } catch (const Cancelled&) {
                // The stopped-download cleanup gets the ticket, serial and destination; the
                // rethrow then makes the task end in an error.
                endStoppedDownload(ticket, serial, job.destination, "Download cancelled.");
                throw;
            }
        },
        [this, section, folder](const std::vector<fs::path>& files) {
            finishViewDownload(files, section, folder);
        },
        [this, folder](std::exception_ptr error) { failViewDownload(error, folder, "Download cancelled."); });
}

void ExportController::finishViewDownload(const std::vector<fs::path>& files, ViewDownloadSection section,
                                          const fs::path& folder) {
    // The download slot is ended first, even when no files came back.
    endViewDownload();
    // An empty result reports nothing to download and does not reveal the folder.
    if (files.empty()) {
        store_.setStatus(std::string(nothingToDownloadText(section)));
        return;
    }
    // Only the folder's last name goes into the summary; for example, 3 files in ".../Pack" gives
    // downloadSummary(3, "Pack").
    store_.setStatus(downloadSummary(files.size(), folder.filename().string()));
    folders_.reveal(std::vector<fs::path>{folder});
}

} // namespace quillmark
