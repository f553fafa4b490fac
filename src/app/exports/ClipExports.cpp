// The export of one motion clip.

#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"

#include <algorithm>

#include "app/ProjectStore.h"
#include "app/ReviewState.h"
#include "app/actions/ClipExport.h"
#include "app/actions/ExportSources.h"
#include "app/panels/PanelRun.h"
#include "app/tasks/MainThread.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"

namespace quillmark {

// Passes whatever project is selected at call time, not the clip's own project, to the free
// function of the same name, together with the clip and the plan.
std::string ExportController::clipFileName(const MotionCandidate& motion,
                                           const std::optional<ClipExportPlan>& plan) const {
    return quillmark::clipFileName(store_.selectedProject(), motion, plan);
}

// Picks the clip in two passes. The first is the review focus when it names a clip of the selected
// project; the second is the first clip with isSelected set. For example, a focus on a still
// matches no clip, so the first kept clip is exported. With no project, or when neither pass finds
// a clip, only the status text is set.
void ExportController::exportSelectedClip(const ClipExportKindSet& kinds) {
    if (const QuillmarkProject* selected = store_.selectedProject()) {
        const auto& motions = selected->motions;
        const std::optional<Uuid> focus = links_.review().reviewFocusID;
        // Starting at end() lets a missing focus fall straight through to the kept-clip search.
        auto chosen = motions.end();
        if (focus)
            chosen = std::find_if(motions.begin(), motions.end(),
                                  [&](const MotionCandidate& motion) { return motion.id == *focus; });
        if (chosen == motions.end())
            chosen = std::find_if(motions.begin(), motions.end(),
                                  [](const MotionCandidate& motion) { return motion.isSelected; });
        if (chosen != motions.end()) {
            // exportClip looks the id up again and makes its own master check.
            exportClip(chosen->id, kinds);
            return;
        }
    }
    store_.setStatus("Keep a clip first.");
}

// The master grant is checked before the clip lookup, so a project without a master reports "Load
// a master first." even for an unknown id. The request takes the export options and cache folder
// of this moment.
void ExportController::exportClip(const Uuid& motionID, const ClipExportKindSet& kinds) {
    const QuillmarkProject* selected = store_.selectedProject();
    if (selected == nullptr || !selected->sourceBookmark) {
        store_.setStatus("Load a master first.");
        return;
    }
    const auto motion =
        std::find_if(selected->motions.begin(), selected->motions.end(),
                     [&](const MotionCandidate& candidate) { return candidate.id == motionID; });
    if (motion == selected->motions.end()) {
        store_.setStatus("Keep a clip first.");
        return;
    }
    ClipExportRequest request = clipExportRequest(*selected, *motion, kinds, store_.exportOptions(),
                                                  exportCacheFolder(*selected, store_.library()));
    // Posted so this action returns before the save panel opens; the moved request travels with
    // the call.
    postToMain(this, [this, request = std::move(request)] { runClipExport(request); });
}

// A dismissed panel ends the export quietly. The write runs on an export worker, and the closure
// it returns runs later on the main thread.
void ExportController::runClipExport(const ClipExportRequest& request) {
    const auto destination = runPanel(store_, [&](FilePanels& panels) {
        return panels.chooseClipDestination(request.suggestedName, request.gifOnly);
    });
    if (!destination)
        return;
    store_.setStatus(clipWritingText(request));
    startExportWork(
        [this, request, destination = *destination](std::stop_token stop) -> std::function<void()> {
            auto files = writeClipExport(request, destination, stop);
            return [this, files = std::move(files), destination] {
                // files.size() is the count of files writeClipExport reported, so a plan that
                // wrote nothing reports zero.
                store_.setStatus(clipSavedText(files.size(), destination));
                // A social-size-only plan never writes the chosen name itself.
                folders_.reveal(files.empty() ? std::vector<std::filesystem::path>{destination} : files);
            };
        });
}

} // namespace quillmark
