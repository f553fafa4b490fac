// The first step of quitting: every job and export stops, and what their
// stopped ends post is applied before the last save, so nothing changes or
// writes after it.

#include "app/AppState.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/exports/ExportController.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "app/rescue/RescueController.h"
#include "app/share/ShareController.h"

namespace quillmark {

void AppState::stopAndJoinJobs() {
    // Every stop is asked for first, so the workers wind down side by side
    // while the joins below wait for them one set at a time.
    tasks_.cancelAll();
    packJobController_->cancelTasks();
    rescue().cancelTasks();
    exports_->cancelJobs();
    master_->stopAndJoinTasks();
    attachTasks_.stopAll();
    shareController_->stopAndJoinShare();
    exports_->stopAndJoinJobs();
    rescue().stopAndJoinTasks();
    tasks_.stopAll();
    packJobController_->stopAndJoinTasks();
    // The ends a stopped job posts by hand (a cancelled pack job, export or
    // download, a finished Rescue) are applied now, while the last save is
    // still to come; anything they start is stopped again.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(packJobController_.get(), QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(&rescue(), QEvent::MetaCall);
    exports_->applyStoppedEnds();
    tasks_.stopAll();
    packJobController_->stopAndJoinTasks();
    exports_->stopAndJoinJobs();
    rescue().stopAndJoinTasks();
}

} // namespace quillmark
