// The export of one still: a local upscale of the master's picture, or a
// watermarked proof, to a file chosen in a save panel.

#include "app/AppState.h"

#include "app/actions/ExportPanels.h"
#include "app/actions/ExportSources.h"
#include "app/actions/StillExport.h"
#include "app/master/MasterSession.h"
#include "app/tasks/MainThread.h"
#include "model/FileNames.h"

namespace quillmark {

// No selected project gives no still; otherwise the project's frames, the review focus and the
// time pick one.
std::optional<CandidateFrame> AppState::stillFrame(double seconds) const {
    const QuillmarkProject* selected = selectedProject();
    if (selected == nullptr)
        return std::nullopt;
    return quillmark::stillFrame(selected->frames, review_.reviewFocusID, seconds);
}

// An absent engine means the export options' current upscale.
std::string AppState::suggestedStillName(bool png, std::optional<StillUpscale> engine, FrameCropMode crop,
                                         double seconds) const {
    return quillmark::suggestedStillName(selectedProject(), png, engine.value_or(exportOptions_.stillUpscale),
                                         crop, seconds);
}

// Fills the job with the project, master source, cache folder, upscale, watermark and studio
// settings, so the worker reads everything from the job rather than from the model.
void AppState::exportStill(double seconds, FrameCropMode crop, std::optional<StillUpscale> upscale,
                           bool asProof) {
    const QuillmarkProject* selected = selectedProject();
    if (selected == nullptr || !selected->sourceBookmark) {
        setStatusMessage("Load a master first.");
        return;
    }
    auto job = std::make_shared<StillExportJob>();
    job->project = *selected;
    job->master = master_->masterFrameSource(*selected);
    job->focusID = review_.reviewFocusID;
    job->cacheFolder = exportCacheFolder(*selected, library_);
    job->engine = upscale.value_or(exportOptions_.stillUpscale);
    job->proof = asProof;
    // A proof is always written as JPEG, whatever still format is set.
    job->format = asProof ? StillFormat::jpeg : exportOptions_.stillFormat;
    job->intensity = clampedIntensity(exportOptions_.upscaleIntensity);
    job->logoGrant = studio_.logoBookmark;
    job->watermarkText = exportOptions_.watermarkText;
    job->studioName = studio_.name;
    job->watermarkOpacity = exportOptions_.watermarkOpacity;
    job->seconds = seconds;
    job->crop = crop;

    const std::optional<CandidateFrame> still = stillFrame(seconds);
    // Proofs skip the cached-upscale lookup.
    if (!asProof)
        job->cached = cachedUpscale(still ? &*still : nullptr, job->engine, crop, *selected, job->intensity,
                                    job->cacheFolder);
    const bool png = job->format == StillFormat::png;
    std::string name;
    // With a cached upscale, the name is built from its real output size and the master's size;
    // otherwise the suggested name is used.
    if (job->cached) {
        StillFileNameRequest request;
        // The artist names the file, falling back to the project title when the artist is empty.
        request.baseName = selected->artist.empty() ? selected->title() : selected->artist;
        request.seconds = seconds;
        request.cropMode = crop;
        request.upscale = job->engine;
        request.outputSize = FrameCropSize{job->cached->width, job->cached->height};
        request.masterWidth = selected->sourceWidth;
        request.masterHeight = selected->sourceHeight;
        request.isPNG = png;
        name = stillFileName(request);
    } else {
        name = suggestedStillName(png, job->engine, crop, seconds);
    }
    // Proofs get a prefix, so a name "still.jpg" becomes "proof-still.jpg".
    job->suggestedName = (asProof ? "proof-" : "") + name;
    postToMain(this, [this, job] { runStillExport(job); });
}

// A cancelled save panel ends the export. Otherwise the worker writes the still, its returned text
// becomes the status line, and the chosen file is revealed.
void AppState::runStillExport(const std::shared_ptr<StillExportJob>& job) {
    const auto destination = runExportPanel(*this, [&](FilePanels& panels) {
        return panels.chooseStillDestination(job->suggestedName, job->format);
    });
    if (!destination)
        return;
    setStatusMessage(stillWritingText(*job));
    startExportWork([this, job, destination = *destination](std::stop_token stop) -> std::function<void()> {
        std::string saved = writeExportedStill(*job, destination, stop);
        return [this, saved = std::move(saved), destination] {
            setStatusMessage(saved);
            reveal(std::vector<std::filesystem::path>{destination});
        };
    });
}

} // namespace quillmark
