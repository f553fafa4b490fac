// The export of one motion clip, and the worker set every single-item
// export writes on.

#include "app/AppState.h"

#include <algorithm>
#include <exception>

#include "app/actions/ClipExport.h"
#include "app/actions/ExportPanels.h"
#include "app/actions/ExportSources.h"
#include "app/folders/FolderActions.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

// Runs work on the export worker with its stop token. Work returns the step to run back on the
// main thread, and an empty step posts nothing. Cancelled ends the worker with nothing posted,
// while any other exception is carried to the main thread.
void AppState::startExportWork(std::function<std::function<void()>(std::stop_token)> work) {
    exportTasks_.start([this, work = std::move(work)](std::stop_token stop) {
        std::function<void()> finish;
        try {
            finish = work(stop);
        } catch (const Cancelled&) {
            return; // only the model's end stops an export
        } catch (...) {
            // The model joins this worker before it goes, so it is there to post to.
            postToMain(this, [this, error = std::current_exception()] {
                try {
                    // Rethrowing here restores the exception's type, so a std::exception reaches
                    // showError and anything else is dropped.
                    std::rethrow_exception(error);
                } catch (const std::exception& failure) {
                    showError(failure);
                } catch (...) {
                }
            });
            return;
        }
        if (finish)
            postToMain(this, std::move(finish));
    });
}

// Forwards with the selected project, which may be null.
std::string AppState::clipFileName(const MotionCandidate& motion,
                                   const std::optional<ClipExportPlan>& plan) const {
    return quillmark::clipFileName(selectedProject(), motion, plan);
}

// The clip under review focus comes first. A focus that names no clip, or no focus at all, falls
// back to the first clip marked selected. No selected project, or no such clip, gives the same
// "Keep a clip first." message.
void AppState::exportSelectedClip(const ClipExportKindSet& kinds) {
    if (const QuillmarkProject* selected = selectedProject()) {
        const auto& motions = selected->motions;
        auto chosen = motions.end();
        if (review_.reviewFocusID)
            chosen = std::find_if(motions.begin(), motions.end(), [&](const MotionCandidate& motion) {
                return motion.id == *review_.reviewFocusID;
            });
        if (chosen == motions.end())
            chosen = std::find_if(motions.begin(), motions.end(),
                                  [](const MotionCandidate& motion) { return motion.isSelected; });
        if (chosen != motions.end()) {
            exportClip(chosen->id, kinds);
            return;
        }
    }
    setStatusMessage("Keep a clip first.");
}

void AppState::exportClip(const Uuid& motionID, const ClipExportKindSet& kinds) {
    const QuillmarkProject* selected = selectedProject();
    // A missing project and a project without a source grant get the same message.
    if (selected == nullptr || !selected->sourceBookmark) {
        setStatusMessage("Load a master first.");
        return;
    }
    const auto motion =
        std::find_if(selected->motions.begin(), selected->motions.end(),
                     [&](const MotionCandidate& candidate) { return candidate.id == motionID; });
    if (motion == selected->motions.end()) {
        setStatusMessage("Keep a clip first.");
        return;
    }
    // The request is built now from the current export options and cache folder, and the save
    // panel is opened from a posted task.
    ClipExportRequest request =
        clipExportRequest(*selected, *motion, kinds, exportOptions_, exportCacheFolder(*selected, library_));
    postToMain(this, [this, request = std::move(request)] { runClipExport(request); });
}

void AppState::runClipExport(const ClipExportRequest& request) {
    // A cancelled panel returns an empty destination, and then nothing is written or said.
    const auto destination = runExportPanel(*this, [&](FilePanels& panels) {
        return panels.chooseClipDestination(request.suggestedName, request.gifOnly);
    });
    if (!destination)
        return;
    setStatusMessage(clipWritingText(request));
    startExportWork(
        [this, request, destination = *destination](std::stop_token stop) -> std::function<void()> {
            // Runs on the worker; the returned closure runs on the main thread with the written
            // files.
            auto files = writeClipExport(request, destination, stop);
            return [this, files = std::move(files), destination] {
                setStatusMessage(clipSavedText(files.size(), destination));
                // A social-size-only plan never writes the chosen name itself.
                folders_->reveal(files.empty() ? std::vector<std::filesystem::path>{destination} : files);
            };
        });
}

} // namespace quillmark
