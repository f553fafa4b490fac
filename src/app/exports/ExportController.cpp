// Making and ending the exports' controller, its quit step and the worker set every single-item export
// writes on.

#include "app/exports/ExportController.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/ProjectStore.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

ExportController::ExportController(ProjectStore& store, FolderActions& folders, const MasterSession& master,
                                   const PackJobController& packJob, ExportLinks links, QObject* parent)
    : QObject(parent), store_(store), folders_(folders), master_(master), packJob_(packJob),
      links_(std::move(links)) {}

ExportController::~ExportController() {
    stopAndJoinJobs();
    // A pack or social-version export in the shared active task calls back into this controller.
    store_.activeTask().stopAndJoin();
}

void ExportController::cancelJobs() {
    viewDownloadTask.cancel();
}

void ExportController::stopAndJoinJobs() {
    exportTasks_.stopAll();
    viewDownloadTask.stopAndJoin();
}

void ExportController::applyStoppedEnds() {
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ExportController::startExportWork(std::function<std::function<void()>(std::stop_token)> work) {
    exportTasks_.start([this, work = std::move(work)](std::stop_token stop) {
        std::function<void()> finish;
        try {
            finish = work(stop);
        } catch (const Cancelled&) {
            return; // only the controller's end stops an export
        } catch (...) {
            // The controller joins this worker before it goes, so it is there to post to.
            postToMain(this, [this, error = std::current_exception()] {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& failure) {
                    store_.showError(failure);
                } catch (...) {
                }
            });
            return;
        }
        if (finish)
            postToMain(this, std::move(finish));
    });
}

} // namespace quillmark
