// The one download state shared by the tab download and the all-videos
// export: the slot a job takes, its progress steps, the cancel control and
// the ends of a job.

#include "app/exports/ExportController.h"

#include <algorithm>
#include <system_error>

#include "app/ProjectStore.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace fs = std::filesystem;

// Cancels any running download before taking the slot, so only one job holds it. Progress starts
// at 0.02 rather than 0. The returned serial is one above the last one, so ends can tell whether
// they still belong to the newest job.
std::uint64_t ExportController::beginViewDownload(const std::string& status) {
    viewDownloadTask.cancel();
    updateDownload([](DownloadState& download) {
        download.isDownloadingView = true;
        download.viewDownloadProgress = 0.02;
    });
    store_.setStatus(status);
    return ++viewDownloadSerial_;
}

void ExportController::showViewDownloadStep(double fraction, const std::string& status) {
    // Clamping keeps the bar within 0…1: a step of 1.3 shows as 1.0, and −0.1 shows as 0.
    updateDownload(
        [&](DownloadState& download) { download.viewDownloadProgress = std::clamp(fraction, 0.0, 1.0); });
    store_.setStatus(status);
}

// Every end of a job comes through here: it cancels the task and puts the slot back to idle with
// zero progress.
void ExportController::endViewDownload() {
    viewDownloadTask.cancel();
    updateDownload([](DownloadState& download) {
        download.isDownloadingView = false;
        download.viewDownloadProgress = 0;
    });
}

void ExportController::cancelViewDownload() {
    endViewDownload();
    // Set after the reset, so the cancel text is the last status shown.
    store_.setStatus("Download cancelled.");
}

// The folder is removed on the worker at once, whatever the serial. Only the main-thread end is
// gated on the serial, so a replaced job cannot reset the slot or status of the job that replaced
// it.
void ExportController::endStoppedDownload(const TaskTicket& ticket, std::uint64_t serial,
                                          const fs::path& folder, const std::string& message) {
    if (ticket.stopRequested())
        postToMain(this, [this, serial, folder, message] {
            if (serial == viewDownloadSerial_)
                abandonAllVideosExport(folder, message);
        });
    // Errors from remove_all go into this code and are dropped, so a folder that is already gone
    // raises nothing.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void ExportController::abandonAllVideosExport(const fs::path& folder, const std::string& message) {
    endViewDownload();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    store_.setStatus(message);
}

// Rethrows the error to sort it. A Cancelled removes the folder and shows cancelMessage; any other
// std::exception keeps the folder and shows the error.
void ExportController::failViewDownload(std::exception_ptr error, const fs::path& folder,
                                        const std::string& cancelMessage) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        abandonAllVideosExport(folder, cancelMessage);
    } catch (const std::exception& failure) {
        // Files written so far stay where they are.
        endViewDownload();
        store_.showError(failure);
    }
}

} // namespace quillmark
