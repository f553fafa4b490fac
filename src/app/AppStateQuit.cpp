// The first step of quitting: every job and export stops, and what their
// stopped ends post is applied before the last save, so nothing changes or
// writes after it.

#include "app/AppState.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/master/MasterSession.h"

namespace quillmark {

void AppState::stopAndJoinJobs() {
    // Every stop is asked for first, so the workers wind down side by side
    // while the joins below wait for them one set at a time.
    tasks_.cancelAll();
    if (bulkUpscaleStop_)
        bulkUpscaleStop_->request_stop();
    master_->stopAndJoinTasks();
    attachTasks_.stopAll();
    exportTasks_.stopAll();
    rescueTasks_.stopAll();
    tasks_.stopAll();
    // The ends a stopped job posts by hand (a cancelled pack export or
    // download, a stopped bulk upscale) are applied now, while the last save
    // is still to come; anything they start is stopped again.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    tasks_.stopAll();
    exportTasks_.stopAll();
    rescueTasks_.stopAll();
}

} // namespace quillmark
