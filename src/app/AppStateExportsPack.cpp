// "Export the pack…": the refusals, the snapshot the export works from, its
// progress in the project and the status line, and its ends.

#include "app/AppState.h"

#include "app/actions/PackExportAction.h"
#include "app/actions/SocialExport.h"
#include "app/folders/FolderReveal.h"
#include "app/pack/PackJobController.h"
#include "app/tasks/MainThread.h"
#include "model/Preferences.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr const char* cancelledMessage = "Export cancelled. Incomplete staging files were removed.";

} // namespace

void AppState::exportPack() {
    ensureProjectExportFolder();
    if (trimmed(exportOptions_.packFolderName).empty())
        fillPackFolderName();
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr || !project->sourceBookmark) {
        setStatusMessage("Choose a video master before exporting.");
        return;
    }
    if (project->frames.empty() && project->motions.empty() && project->socialVersions.empty()) {
        setStatusMessage("Keep at least one still, clip, or social version before exporting.");
        return;
    }
    PackExportRequest request;
    request.exportGrant = project->outputBookmark ? project->outputBookmark : library_.exportBookmark;
    request.defaultExportRoot = ExportFolderReveal::defaultExportRoot();
    if (const auto refusal = exportFolderRefusal(request.exportGrant.has_value(), distributionChannel())) {
        setStatusMessage(*refusal);
        return;
    }
    ExportOptions options = exportOptions_;
    options.packFolderName = ExportFolderReveal::folderName(
        options.packFolderName, ExportFolderReveal::folderName(project->title(), "Quillmark Exports"));
    const Uuid projectID = project->id;
    setExportOptions(options);
    project = this->project(projectID);
    if (project == nullptr)
        return;

    request.project = *project;
    request.options = options;
    request.masterGrant = *project->sourceBookmark;
    request.studio = studio_;
    request.library = library_;
    const bool exportsEverything = project->hasNoSelection();

    // The serials tell this export's late ends apart from those of a newer
    // export or pack job, which apply their own.
    const std::uint64_t serial = ++packExportSerial_;
    const std::uint64_t jobSerial = packJobController_->jobSerial();
    tasks_.activeTask.start(
        [this, request = std::move(request), projectID, serial, jobSerial](const TaskTicket& ticket) {
            const std::stop_token stop = ticket.stopToken();
            std::optional<MediaExportResult> result;
            std::exception_ptr error;
            try {
                result = runPackExportRequest(
                    request,
                    [this, projectID, stop](const std::string& message, double fraction) {
                        // A stop while the report waits ends only the wait; the
                        // routine sees the stop at its own next check, so a stop
                        // after the pack was committed cannot turn it into a
                        // cancellation.
                        try {
                            callOnMainBlocking(this, stop, [this, projectID, message, fraction] {
                                applyPackExportProgress(projectID, message, fraction);
                            });
                        } catch (const Cancelled&) {
                        }
                    },
                    stop);
            } catch (...) {
                error = std::current_exception();
            }
            // Posted by hand: the handle drops what a stopped task posts, and
            // a stopped export still has its end to apply.
            postToMain(this, [this, result = std::move(result), error, projectID, serial, jobSerial, stop] {
                const bool replaced = serial != packExportSerial_ ||
                                      jobSerial != packJobController_->jobSerial() ||
                                      (stop.stop_requested() && tasks_.activeTask.isActive());
                if (!replaced)
                    finishPackExport(projectID, result, error);
            });
        },
        [] {});

    updateProject(projectID, [](QuillmarkProject& exported) {
        exported.phase = JobPhase::exporting;
        exported.progress = 0;
        exported.lastError.reset();
        exported.needsResume = false;
    });
    setStatusMessage(exportsEverything ? "No assets kept — exporting the full library…"
                                       : "Exporting content pack…");
    updateSheets([](SheetState& sheets) { sheets.isShowingExport = false; });
}

void AppState::applyPackExportProgress(const Uuid& projectID, const std::string& message, double fraction) {
    setProgress(fraction, projectID);
    setStatusMessage(message);
}

void AppState::finishPackExport(const Uuid& projectID,
                                const std::optional<MediaExportResult>& result,
                                std::exception_ptr error) {
    // A stop that arrives after the routine returned finds the pack already
    // in place: it counts as a success.
    if (result) {
        updateProject(projectID,
                      [&](QuillmarkProject& project) { markExported(project, result->outputURL); });
        setStatusMessage(packExportResultText(*result));
        reveal(std::vector<fs::path>{result->outputURL});
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        updateProject(projectID, [](QuillmarkProject& project) {
            project.phase = JobPhase::cancelled;
            project.progress = 0;
        });
        setStatusMessage(cancelledMessage);
    } catch (const std::exception& failure) {
        showError(failure, projectID);
    }
}

} // namespace quillmark
