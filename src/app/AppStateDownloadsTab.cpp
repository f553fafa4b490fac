// The Download control of a review tab: its refusals, the folder, the job in
// the shared download slot and its summary.

#include "app/AppState.h"

#include <algorithm>
#include <system_error>

#include "app/actions/DownloadNames.h"
#include "app/master/MasterSession.h"
#include "platform/foundation/Cancelled.h"
#include "social/SocialComposerError.h"

namespace quillmark {

namespace fs = std::filesystem;

// Builds the same plan downloadView would, with the current time, so the answer can change between
// calls as time passes.
bool AppState::hasViewDownloadContent(ViewDownloadSection section, const std::set<Uuid>& selection) const {
    const QuillmarkProject* project = selectedProject();
    return project != nullptr &&
           !makeViewDownloadPlan(section, *project, review_.libraryQuery, review_.showFreshOnly, selection,
                                 std::chrono::system_clock::now())
                .isEmpty();
}

// Refuses in order: no selected project, then still output at social quality with no social sizes
// ticked, then an empty plan. Only after these checks are the export, watermark and studio
// settings copied into the job.
void AppState::downloadView(ViewDownloadSection section, const ViewDownloadQuality& quality,
                            const std::set<Uuid>& selection) {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr) {
        setStatusMessage("Nothing to download yet.");
        return;
    }
    ViewDownloadJob job;
    job.project = *project;
    job.plan = makeViewDownloadPlan(section, *project, review_.libraryQuery, review_.showFreshOnly, selection,
                                    std::chrono::system_clock::now());
    job.socialFormats = exportOptions_.resolvedSocialFormats();
    // The size check applies only when the plan has stills and the quality is social, so a
    // clips-only plan passes with no sizes ticked.
    if (!job.plan.stills.empty() && quality.kind == ViewDownloadQuality::Kind::social &&
        job.socialFormats.empty()) {
        setStatusMessage("Tick at least one social size in Export.");
        return;
    }
    if (job.plan.isEmpty()) {
        setStatusMessage(std::string(nothingToDownloadText(section)));
        return;
    }
    job.quality = quality;
    // The engine carried by the quality is used only for the engine kind; the other kinds fall
    // back to the still upscale from the export options.
    job.engine =
        quality.kind == ViewDownloadQuality::Kind::engine ? quality.engine : exportOptions_.stillUpscale;
    job.png = exportOptions_.stillFormat == StillFormat::png;
    // Clamped to 0 to 1, so an intensity of 1.4 becomes 1.0.
    job.strength = std::clamp(exportOptions_.upscaleIntensity, 0.0, 1.0);
    job.watermarkText = exportOptions_.watermarkText;
    job.watermarkOpacity = exportOptions_.watermarkOpacity;
    job.studioName = studio_.name;
    job.logoBookmark = studio_.logoBookmark;
    job.cacheFolder = cacheFolder();
    // The frame source is taken at this call, before the folder panel opens.
    job.master = master_->masterFrameSource(*project);
    // The job is moved into the posted closure, and the folder is asked for later, in
    // startViewDownload.
    postToMain(this, [this, job = std::move(job)]() mutable { startViewDownload(std::move(job)); });
}

void AppState::startViewDownload(ViewDownloadJob job) {
    const auto chosen = chooseDownloadFolder(
        "Export still",
        "Saves the still on screen into the folder you pick. This is not the full client pack.");
    if (!chosen)
        return;
    // Made here, under a name no other job holds, so a cancel removes only
    // this download's folder.
    try {
        // If the folder cannot be made, the error is shown and no download slot is taken.
        job.destination = createUniqueFolder(job.plan.folderName, *chosen);
    } catch (const std::exception& error) {
        showError(error);
        return;
    }
    const std::uint64_t serial = beginViewDownload("Downloading this tab");
    // Folder and section are copied out before the job is moved into the task, because the finish
    // and failure callbacks use them.
    const fs::path folder = job.destination;
    const ViewDownloadSection section = job.plan.section;
    tasks_.viewDownloadTask.start(
        [this, job = std::move(job), serial,
         render = services_.engines.writeSocialVersion](const TaskTicket& ticket) {
            try {
                const VerticalRender vertical =
                    [&](const SocialVersion& version, const std::vector<fs::path>& sources,
                        const fs::path& song, const std::vector<TranscriptSegment>& transcript,
                        const fs::path& to, std::stop_token stop) {
                        // An empty writer throws cannotWrite instead of calling an empty function.
                        if (!render)
                            throw SocialComposerError::cannotWrite();
                        render(version, sources, song, transcript, to, stop);
                    };
                return performViewDownload(
                    job, vertical,
                    [&](double fraction, const std::string& status) {
                        ticket.post([this, fraction, status] { showViewDownloadStep(fraction, status); });
                    },
                    ticket.stopToken());
            } catch (const Cancelled&) {
                // Removes this download's folder through its serial, then rethrows so the failure
                // callback still runs.
                endStoppedDownload(ticket, serial, job.destination, "Download cancelled.");
                throw;
            }
        },
        [this, section, folder](const std::vector<fs::path>& files) {
            finishViewDownload(files, section, folder);
        },
        [this, folder](std::exception_ptr error) { failViewDownload(error, folder, "Download cancelled."); });
}

void AppState::finishViewDownload(const std::vector<fs::path>& files, ViewDownloadSection section,
                                  const fs::path& folder) {
    endViewDownload();
    // An empty file list shows the same text as an empty plan and reveals nothing.
    if (files.empty()) {
        setStatusMessage(std::string(nothingToDownloadText(section)));
        return;
    }
    // The summary gives the file count and the folder's last name, for example 3 files and "Tab
    // Stills".
    setStatusMessage(downloadSummary(files.size(), folder.filename().string()));
    reveal(std::vector<fs::path>{folder});
}

} // namespace quillmark
