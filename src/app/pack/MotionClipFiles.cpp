// The main-thread side of a project's clip files: the motion clips a run
// cuts, the paths it found and what it announces (the runs themselves are in
// app/intake/ClipFileRuns).

#include <algorithm>

#include <fmt/format.h>

#include "app/ProjectStore.h"
#include "app/drops/ProjectClipFiles.h"
#include "app/pack/PackJobController.h"

namespace quillmark {

std::vector<MotionCandidate> PackJobController::motions(const Uuid& projectID) const {
    const QuillmarkProject* found = store_.project(projectID);
    return found != nullptr ? found->motions : std::vector<MotionCandidate>{};
}

void PackJobController::announceClipCount(const Uuid& projectID) {
    const auto* project = store_.project(projectID);
    if (!project)
        return;
    const auto count = std::count_if(project->motions.begin(), project->motions.end(),
                                     [](const MotionCandidate& motion) { return !motion.filePath.empty(); });
    if (count == 1)
        store_.setStatus("Cut 1 clip from audio moments.");
    else if (count > 1)
        store_.setStatus(fmt::format("Cut {} clips from audio moments.", count));
}

void PackJobController::setMotionFilePaths(const Uuid& projectID, const std::map<Uuid, std::string>& paths) {
    store_.updateProject(
        projectID, [&](QuillmarkProject& project) { applyClipFiles(project, paths); }, ProjectSave::now);
}

} // namespace quillmark
