// The export of a still's finished pictures already on disk: its creative
// upscale and any of its finished versions.

#include "app/exports/ExportController.h"

#include <algorithm>

#include "app/ProjectStore.h"
#include "app/actions/StillVersionExport.h"
#include "app/folders/FolderActions.h"
#include "app/panels/PanelRun.h"
#include "app/tasks/MainThread.h"
#include "model/ExportOptions.h"
#include "stills/pictures/StillImages.h"

namespace quillmark {

// Exports pictures of a still that already exist on disk by copying them to a file picked in a
// save panel. exportCreativeUpscale finds the frame by ID and names the file from its rescued
// picture's size. exportSavedVersion copies a finished version, or falls back to a fresh
// exportStill when the version has no path. copyStillVersion checks the file is still readable and
// builds the job. Both paths post runStillCopy, which asks for a destination and writes the copy
// in background export work.
void ExportController::exportCreativeUpscale(const Uuid& frameID) {
    const QuillmarkProject* selected = store_.selectedProject();
    if (selected == nullptr || !selected->sourceBookmark) {
        store_.setStatus("Load a master first.");
        return;
    }
    // Linear search by ID; an unknown ID leaves still at end().
    const auto still = std::find_if(selected->frames.begin(), selected->frames.end(),
                                    [&](const CandidateFrame& frame) { return frame.id == frameID; });
    // The header is enough to name the file; the picture is decoded on the worker.
    const auto size =
        still == selected->frames.end() ? std::nullopt : StillPixels::pixelSize(still->rescuedPath);
    if (!size) {
        store_.setStatus("Run Creative upscale on this still first.");
        return;
    }
    auto job = std::make_shared<StillCopyJob>();
    job->source = still->rescuedPath;
    job->format = store_.exportOptions().stillFormat;
    // The name uses the size read from the header, for example a width and height of 4096 each.
    job->suggestedName = creativeUpscaleName(*selected, *still, job->format, size->width, size->height);
    job->title = "Creative upscale";
    // Marks the creative upscale for re-encoding into the chosen format; copyStillVersion does not
    // set this field.
    job->reencode = true;
    postToMain(this, [this, job] { runStillCopy(job); });
}

void ExportController::exportSavedVersion(const StillPixels::FinishedExport& version,
                                          const CandidateFrame& frame) {
    // A version without a path is rendered afresh from the master at the frame's time and crop,
    // with the original upscale and not as a proof.
    if (!version.path) {
        exportStill(frame.timestamp, frame.cropMode, StillUpscale::original, false);
        return;
    }
    // Only a selection is checked here; copyStillVersion checks the source grant as well.
    const QuillmarkProject* selected = store_.selectedProject();
    if (selected == nullptr) {
        store_.setStatus("Load a master first.");
        return;
    }
    copyStillVersion(*version.path,
                     savedVersionName(*selected, version, frame, store_.exportOptions().stillFormat),
                     version.title);
}

void ExportController::copyStillVersion(const std::string& path, const std::string& suggestedName,
                                        const std::string& title) {
    const QuillmarkProject* selected = store_.selectedProject();
    if (selected == nullptr || !selected->sourceBookmark) {
        store_.setStatus("Load a master first.");
        return;
    }
    // The file is probed before any panel opens, so a version deleted since it was listed is
    // reported instead of asking for a destination.
    if (!StillPixels::pixelSize(path)) {
        store_.setStatus(title + " is no longer on disk.");
        return;
    }
    auto job = std::make_shared<StillCopyJob>();
    job->source = path;
    job->suggestedName = suggestedName;
    job->format = store_.exportOptions().stillFormat;
    job->title = title;
    postToMain(this, [this, job] { runStillCopy(job); });
}

void ExportController::runStillCopy(const std::shared_ptr<StillCopyJob>& job) {
    const auto destination = runPanel(store_, [&](FilePanels& panels) {
        return panels.chooseStillDestination(job->suggestedName, job->format);
    });
    if (!destination)
        return;
    store_.setStatus(stillCopyWritingText(*job));
    // Same panel-then-work shape as runStillExport, but the stop token is ignored and
    // writeStillCopy gets none.
    startExportWork([this, job, destination = *destination](std::stop_token) -> std::function<void()> {
        writeStillCopy(*job, destination);
        return [this, job, destination] {
            store_.setStatus(stillCopySavedText(*job, destination));
            folders_.reveal(std::vector<std::filesystem::path>{destination});
        };
    });
}

} // namespace quillmark
