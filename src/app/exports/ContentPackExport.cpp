// "Export the pack…": the refusals, the snapshot the export works from, its
// progress in the project and the status line, and its ends.

#include "app/exports/ExportController.h"

#include "app/ProjectStore.h"
#include "app/actions/PackExportAction.h"
#include "app/actions/SocialExport.h"
#include "app/folders/FolderActions.h"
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

void ExportController::exportPack() {
    folders_.ensureProjectExportFolder();
    if (trimmed(store_.exportOptions().packFolderName).empty())
        folders_.fillPackFolderName();
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr || !project->sourceBookmark) {
        store_.setStatus("Choose a video master before exporting.");
        return;
    }
    if (project->frames.empty() && project->motions.empty() && project->socialVersions.empty()) {
        store_.setStatus("Keep at least one still, clip, or social version before exporting.");
        return;
    }
    PackExportRequest request;
    request.exportGrant = project->outputBookmark ? project->outputBookmark : store_.library().exportBookmark;
    request.defaultExportRoot = ExportFolderReveal::defaultExportRoot();
    if (const auto refusal = exportFolderRefusal(request.exportGrant.has_value(), distributionChannel())) {
        store_.setStatus(*refusal);
        return;
    }
    ExportOptions options = store_.exportOptions();
    options.packFolderName = ExportFolderReveal::folderName(
        options.packFolderName, ExportFolderReveal::folderName(project->title(), "Quillmark Exports"));
    const Uuid projectID = project->id;
    links_.setExportOptions(options);
    project = store_.project(projectID);
    if (project == nullptr)
        return;

    request.project = *project;
    request.options = options;
    request.masterGrant = *project->sourceBookmark;
    request.studio = store_.studio();
    request.library = store_.library();
    const bool exportsEverything = project->hasNoSelection();

    // The serials tell this export's late ends apart from those of a newer
    // export or pack job, which apply their own.
    const std::uint64_t serial = ++packExportSerial_;
    const std::uint64_t jobSerial = packJob_.jobSerial();
    store_.activeTask().start(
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
                const bool replaced = serial != packExportSerial_ || jobSerial != packJob_.jobSerial() ||
                                      (stop.stop_requested() && store_.activeTask().isActive());
                if (!replaced)
                    finishPackExport(projectID, result, error);
            });
        },
        [] {});

    store_.updateProject(
        projectID,
        [](QuillmarkProject& exported) {
            exported.phase = JobPhase::exporting;
            exported.progress = 0;
            exported.lastError.reset();
            exported.needsResume = false;
        },
        ProjectSave::now);
    store_.setStatus(exportsEverything ? "No assets kept — exporting the full library…"
                                       : "Exporting content pack…");
    links_.closeExportSheet();
}

void ExportController::applyPackExportProgress(const Uuid& projectID, const std::string& message,
                                               double fraction) {
    store_.setProgress(fraction, projectID);
    store_.setStatus(message);
}

void ExportController::finishPackExport(const Uuid& projectID, const std::optional<MediaExportResult>& result,
                                        std::exception_ptr error) {
    // A stop that arrives after the routine returned finds the pack already
    // in place: it counts as a success.
    if (result) {
        store_.updateProject(
            projectID, [&](QuillmarkProject& project) { markExported(project, result->outputURL); },
            ProjectSave::now);
        store_.setStatus(packExportResultText(*result));
        folders_.reveal(std::vector<fs::path>{result->outputURL});
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        markCancelled(store_, projectID);
        store_.setStatus(cancelledMessage);
    } catch (const std::exception& failure) {
        store_.showError(failure, projectID);
    }
}

} // namespace quillmark
