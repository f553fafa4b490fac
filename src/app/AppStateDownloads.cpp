// The one download state shared by the tab download and the all-videos
// export: the folder panel, the slot a job takes, its progress steps, the
// cancel control and the ends of a job.

#include "app/AppState.h"

#include <system_error>

#include "app/folders/FolderActions.h"
#include "app/panels/FilePanels.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Cancelled.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {

namespace fs = std::filesystem;

std::optional<fs::path> AppState::chooseDownloadFolder(const std::string& title, const std::string& message) {
    if (services_.seams.dialogs == nullptr)
        return std::nullopt;
    FilePanels panels(*services_.seams.dialogs);
    try {
        return panels.chooseFolder(title, message, folders_->exportFolderURL()).url;
    } catch (const BookmarkError& error) {
        if (error.which() != BookmarkError::cancelled)
            showError(error);
    } catch (const std::exception& error) {
        showError(error);
    }
    return std::nullopt;
}

std::uint64_t AppState::beginViewDownload(const std::string& status) {
    tasks_.viewDownloadTask.cancel();
    updateReview([](ReviewState& review) {
        review.isDownloadingView = true;
        review.viewDownloadProgress = 0.02;
    });
    setStatusMessage(status);
    return ++viewDownloadSerial_;
}

void AppState::showViewDownloadStep(double fraction, const std::string& status) {
    updateReview([&](ReviewState& review) { review.viewDownloadProgress = std::clamp(fraction, 0.0, 1.0); });
    setStatusMessage(status);
}

void AppState::endViewDownload() {
    tasks_.viewDownloadTask.cancel();
    updateReview([](ReviewState& review) {
        review.isDownloadingView = false;
        review.viewDownloadProgress = 0;
    });
}

void AppState::cancelViewDownload() {
    endViewDownload();
    setStatusMessage("Download cancelled.");
}

void AppState::endStoppedDownload(const TaskTicket& ticket, std::uint64_t serial, const fs::path& folder,
                                  const std::string& message) {
    if (ticket.stopRequested())
        postToMain(this, [this, serial, folder, message] {
            if (serial == viewDownloadSerial_)
                abandonAllVideosExport(folder, message);
        });
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void AppState::abandonAllVideosExport(const fs::path& folder, const std::string& message) {
    endViewDownload();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    setStatusMessage(message);
}

void AppState::failViewDownload(std::exception_ptr error, const fs::path& folder,
                                const std::string& cancelMessage) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        abandonAllVideosExport(folder, cancelMessage);
    } catch (const std::exception& failure) {
        // Files written so far stay where they are.
        endViewDownload();
        showError(failure);
    }
}

} // namespace quillmark
