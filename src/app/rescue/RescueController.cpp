// Making the controller, and stopping its workers when it or the model goes.

#include "app/rescue/RescueController.h"

#include <utility>

#include "app/ProjectStore.h"

namespace quillmark {

RescueController::RescueController(ProjectStore& store, const FolderActions& folders,
                                   const MasterSession& master, QObject* parent)
    : QObject(parent), store_(store), folders_(folders), master_(master) {}

RescueController::~RescueController() {
    // Workers call back into the controller; they end before any member goes.
    stopAndJoinTasks();
}

void RescueController::cancelTasks() {
    bulkUpscaleTask_.cancel();
    if (bulkUpscaleStop_)
        bulkUpscaleStop_->request_stop();
}

void RescueController::stopAndJoinTasks() {
    cancelTasks();
    bulkUpscaleTask_.stopAndJoin();
    rescueTasks_.stopAll();
}

} // namespace quillmark
