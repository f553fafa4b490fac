// The rules for continuing an interrupted job: whether the banner shows, which
// project a Continue picks up and why it cannot.

#include "app/ProjectStore.h"
#include "app/StatusNotice.h"
#include "app/pack/PackJobController.h"

namespace quillmark {

// The banner is hidden while the selected project is busy, even if the status notice says a job
// was interrupted. Otherwise either that notice or the selected project's own needsResume flag is
// enough to show it.
bool PackJobController::hasInterruptedJob() const {
    const QuillmarkProject* project = store_.selectedProject();
    if (project != nullptr && project->isBusy())
        return false;
    if (store_.statusNotice() == StatusNotice::interruptedJob)
        return true;
    return project != nullptr && project->needsResume;
}

// The selected project wins when it has a master, is not busy, and needs resuming, has frames
// while needsFramesForSocialRange holds, or the interrupted notice stands. Failing that, the first
// project in store order with needsResume, a master and no busy work is returned, as a copy.
std::optional<QuillmarkProject> PackJobController::resumableProject() const {
    if (const QuillmarkProject* project = store_.selectedProject();
        project != nullptr && project->sourceBookmark && !project->isBusy()) {
        if (project->needsResume || (!project->frames.empty() && project->needsFramesForSocialRange()) ||
            store_.statusNotice() == StatusNotice::interruptedJob)
            return *project;
    }
    for (const auto& project : store_.projects())
        if (project.needsResume && project.sourceBookmark && !project.isBusy())
            return project;
    return std::nullopt;
}

// The checks run in this order. A resumable project gives the standard interrupted message. A
// selected project with a master but nothing to resume gives the missing-checkpoint text. No
// selection, or a selection without a master, gives the no-master text.
std::string PackJobController::resumeBlockReason() const {
    if (resumableProject())
        return interruptedJobMessage;
    if (const QuillmarkProject* project = store_.selectedProject();
        project != nullptr && project->sourceBookmark)
        return "Can't continue — the resume checkpoint is gone. Run pack to start again.";
    return "Can't continue — this project has no master. Add a master, then Run pack.";
}

} // namespace quillmark
