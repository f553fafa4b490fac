// The main-thread side of a project's clip files: the motion clips a run
// cuts, the paths it found and what it announces (the runs themselves are in
// app/intake/ClipFileRuns).

#include <algorithm>

#include <fmt/format.h>

#include "app/AppState.h"
#include "app/drops/ProjectClipFiles.h"

namespace quillmark {

std::vector<MotionCandidate> AppState::motions(const Uuid& projectID) const {
    const QuillmarkProject* found = project(projectID);
    return found != nullptr ? found->motions : std::vector<MotionCandidate>{};
}

void AppState::announceClipCount(const Uuid& projectID) {
    const auto* project = findProject(projectID);
    if (!project)
        return;
    const auto count = std::count_if(project->motions.begin(), project->motions.end(),
                                     [](const MotionCandidate& motion) { return !motion.filePath.empty(); });
    if (count == 1)
        setStatusMessage("Cut 1 clip from audio moments.");
    else if (count > 1)
        setStatusMessage(fmt::format("Cut {} clips from audio moments.", count));
}

void AppState::setMotionFilePaths(const Uuid& projectID, const std::map<Uuid, std::string>& paths) {
    updateProject(projectID, [&](QuillmarkProject& project) { applyClipFiles(project, paths); });
}

} // namespace quillmark
