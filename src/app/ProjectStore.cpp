/*
 * Stops a project's job by way of the store: markCancelled sets the phase to cancelled and
 * progress to zero, saved at once.
 */
#include "app/ProjectStore.h"

#include "model/QuillmarkProject.h"

namespace quillmark {

void markCancelled(ProjectStore& store, const Uuid& projectID) {
    store.updateProject(
        projectID,
        [](QuillmarkProject& project) {
            project.phase = JobPhase::cancelled;
            project.progress = 0;
        },
        ProjectSave::now);
}

} // namespace quillmark
