// Making and ending the pack job's controller, its task slots and the step
// the user may skip.

#include "app/pack/PackJobController.h"

#include "app/ProjectStore.h"

namespace quillmark {

PackJobController::PackJobController(ProjectStore& store, MasterSession& master, PackJobBridges bridges,
                                     QObject* parent)
    : QObject(parent), store_(store), master_(master), bridges_(std::move(bridges)) {}

PackJobController::~PackJobController() {
    // The job's worker and the stage tasks call back into this controller:
    // the stages are asked to stop first, so the job's waits end with its
    // own stop, and everything is joined before any member goes.
    cancelTasks();
    store_.activeTask().stopAndJoin();
    stopAndJoinTasks();
}

void PackJobController::cancelTasks() {
    for (TaskHandle* handle : {&tasks_.stemSplitTask, &tasks_.scoringTask, &tasks_.lyricPackTask,
                               &tasks_.stemClock, &tasks_.expressionTask})
        handle->cancel();
}

void PackJobController::stopAndJoinTasks() {
    for (TaskHandle* handle : {&tasks_.stemSplitTask, &tasks_.scoringTask, &tasks_.lyricPackTask,
                               &tasks_.stemClock, &tasks_.expressionTask})
        handle->stopAndJoin();
    workers_.stopAll();
}

void PackJobController::setSkippableStep(std::optional<PackStepSkip> step) {
    if (step == state_.skippableStep)
        return;
    updatePackJob([&](PackJobState& state) { state.skippableStep = step; });
}

void PackJobController::clearSkippableStep(PackStepSkip step) {
    if (state_.skippableStep == step)
        setSkippableStep(std::nullopt);
}

void PackJobController::updateSelectedProject(const std::function<void(QuillmarkProject&)>& mutation) {
    if (const std::optional<Uuid> selected = store_.selectedProjectID())
        store_.updateProject(*selected, mutation, ProjectSave::debounced);
}

} // namespace quillmark
