// The export of one still: a local upscale of the master's picture, or a
// watermarked proof, to a file chosen in a save panel.

#include "app/exports/ExportController.h"
#include "app/master/MasterSession.h"

#include "app/ProjectStore.h"
#include "app/ReviewState.h"
#include "app/actions/ExportSources.h"
#include "app/actions/StillExport.h"
#include "app/folders/FolderActions.h"
#include "app/panels/PanelRun.h"
#include "app/tasks/MainThread.h"
#include "model/ExportOptions.h"
#include "model/FileNames.h"
#include "model/LibraryLocations.h"
#include "model/StudioProfile.h"

namespace quillmark {

// Builds and runs the export of one still from the selected project's master. stillFrame and
// suggestedStillName resolve the frame under review and a file name. exportStill copies the
// project, export options and studio into a shared StillExportJob. For non-proofs it also looks up
// a cached upscale and names the file from it, then posts runStillExport. runStillExport asks for
// a destination in a save panel and writes the still in background export work, then sets the
// status and reveals the file.
std::optional<CandidateFrame> ExportController::stillFrame(double seconds) const {
    const QuillmarkProject* selected = store_.selectedProject();
    if (selected == nullptr)
        return std::nullopt;
    // The review's focus ID takes part in choosing the frame, so the answer can change with focus
    // even at the same time.
    return quillmark::stillFrame(selected->frames, links_.review().reviewFocusID, seconds);
}

std::string ExportController::suggestedStillName(bool png, std::optional<StillUpscale> engine,
                                                 FrameCropMode crop, double seconds) const {
    // An engine that is not given falls back to the export options' still upscale; a null selected
    // project is passed straight through.
    return quillmark::suggestedStillName(store_.selectedProject(), png,
                                         engine.value_or(store_.exportOptions().stillUpscale), crop, seconds);
}

void ExportController::exportStill(double seconds, FrameCropMode crop, std::optional<StillUpscale> upscale,
                                   bool asProof) {
    const QuillmarkProject* selected = store_.selectedProject();
    // No project and a project without a source grant both stop here with the same status.
    if (selected == nullptr || !selected->sourceBookmark) {
        store_.setStatus("Load a master first.");
        return;
    }
    const ExportOptions& options = store_.exportOptions();
    const StudioProfile& studio = store_.studio();
    // Shared, so that the posted closure and the background work hold the same job.
    auto job = std::make_shared<StillExportJob>();
    // A copy of the project, so later edits in the store do not reach the job in flight.
    job->project = *selected;
    job->master = master_.masterFrameSource(*selected);
    job->focusID = links_.review().reviewFocusID;
    job->cacheFolder = exportCacheFolder(*selected, store_.library());
    job->engine = upscale.value_or(options.stillUpscale);
    job->proof = asProof;
    // Proofs ignore the options' format, so only non-proofs can be PNG, and that also decides png
    // below.
    job->format = asProof ? StillFormat::jpeg : options.stillFormat;
    job->intensity = clampedIntensity(options.upscaleIntensity);
    job->logoGrant = studio.logoBookmark;
    job->watermarkText = options.watermarkText;
    job->studioName = studio.name;
    job->watermarkOpacity = options.watermarkOpacity;
    job->seconds = seconds;
    job->crop = crop;

    // Goes through stillFrame, so it uses the same review focus as job->focusID.
    const std::optional<CandidateFrame> still = stillFrame(seconds);
    // Proofs skip the cache lookup; a missing frame is passed as null.
    if (!asProof)
        job->cached = cachedUpscale(still ? &*still : nullptr, job->engine, crop, *selected, job->intensity,
                                    job->cacheFolder);
    const bool png = job->format == StillFormat::png;
    std::optional<FrameCropSize> written;
    // When a cached upscale exists, its pixel size is passed to the name; for example, a 3840 by
    // 2160 cache gives written = {3840, 2160}. Otherwise written stays empty.
    if (job->cached)
        written = FrameCropSize{job->cached->width, job->cached->height};
    const std::string name =
        quillmark::suggestedStillName(selected, png, job->engine, crop, seconds, written);
    // For example, a name "still.jpg" becomes "proof-still.jpg" for a proof.
    job->suggestedName = (asProof ? "proof-" : "") + name;
    // The save panel is shown from a posted closure rather than inline.
    postToMain(this, [this, job] { runStillExport(job); });
}

void ExportController::runStillExport(const std::shared_ptr<StillExportJob>& job) {
    const auto destination = runPanel(store_, [&](FilePanels& panels) {
        return panels.chooseStillDestination(job->suggestedName, job->format);
    });
    // No destination ends the export with no status change.
    if (!destination)
        return;
    // Set before the work starts so it shows while the file is written.
    store_.setStatus(stillWritingText(*job));
    // The text returned by writeExportedStill becomes the status in the closure handed back, which
    // also reveals the destination.
    startExportWork([this, job, destination = *destination](std::stop_token stop) -> std::function<void()> {
        std::string saved = writeExportedStill(*job, destination, stop);
        return [this, saved = std::move(saved), destination] {
            store_.setStatus(saved);
            folders_.reveal(std::vector<std::filesystem::path>{destination});
        };
    });
}

} // namespace quillmark
