// The export of the kept social versions of the selected project as
// verticals, in the active task.

#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"

#include <fmt/format.h>

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/actions/SocialExport.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Cancelled.h"
#include "social/SocialComposerError.h"

namespace quillmark {

// Exports the selected project's kept social versions as vertical MP4s in the store's active task.
// It first needs a project with a source grant and an export folder grant, and at least one kept
// version. It then marks the project as exporting at zero progress with an immediate save. Next it
// starts the task with three closures: the work, a success handler and a failure handler. The work
// renders through the engines' writeSocialVersion and posts progress by project ID; success goes
// to finishSocialExport and a cancellation to markSocialExportCancelled.
void ExportController::exportSocialVersions() {
    // Runs before the check below so that a project without its own export folder can take the
    // library's default and pass the outputBookmark test.
    folders_.ensureProjectExportFolder();
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr || !project->sourceBookmark || !project->outputBookmark) {
        store_.setStatus("Choose a visual source and an export folder.");
        return;
    }
    SocialExportInputs inputs = socialExportInputs(*project);
    if (inputs.kept.empty()) {
        store_.setStatus("Keep at least one social version.");
        return;
    }
    // Only the ID goes into the closures, not the project pointer, so each later step looks the
    // project up again by ID.
    const Uuid projectID = project->id;
    // Read here because inputs is moved into the worker closure below; it feeds the success
    // message.
    const std::size_t count = inputs.kept.size();
    // The project captured here is the one marked, whatever is selected later.
    store_.updateProject(
        projectID,
        [](QuillmarkProject& exported) {
            exported.phase = JobPhase::exporting;
            exported.progress = 0;
        },
        ProjectSave::now);
    // start takes the work, which gets a ticket for posting back and a stop token, then the result
    // handler and the error handler.
    store_.activeTask().start(
        [this, inputs = std::move(inputs), render = store_.services().engines.writeSocialVersion,
         projectID](const TaskTicket& ticket) {
            try {
                // A missing render engine fails as a composer write error and so reaches the
                // failure handler.
                if (!render)
                    throw SocialComposerError::cannotWrite();
                // The folder returned here is what the success handler receives.
                return writeSocialVersions(
                    inputs, render,
                    [&](double fraction) {
                        // Progress reaches the store through ticket.post and carries projectID, so
                        // it lands on the exported project even after the selection moves.
                        ticket.post([this, fraction, projectID] { store_.setProgress(fraction, projectID); });
                    },
                    ticket.stopToken());
            } catch (const Cancelled&) {
                // A cancelled task's results are dropped by its handle, so the
                // cancellation is told here; a task that replaced this one
                // marks the project itself.
                postToMain(this, [this, projectID] {
                    if (!store_.activeTask().isActive())
                        markSocialExportCancelled(projectID);
                });
                // Rethrown so that the work ends in an error instead of returning a folder.
                throw;
            }
        },
        [this, projectID, count](const std::filesystem::path& folder) {
            finishSocialExport(projectID, folder, count);
        },
        [this, projectID](std::exception_ptr error) {
            try {
                // Rethrows the stored error to sort it: Cancelled marks the project cancelled, and
                // any other std::exception is shown against the project.
                std::rethrow_exception(error);
            } catch (const Cancelled&) {
                markSocialExportCancelled(projectID);
            } catch (const std::exception& failure) {
                store_.showError(failure, projectID);
            }
        });
}

void ExportController::finishSocialExport(const Uuid& projectID, const std::filesystem::path& folder,
                                          std::size_t count) {
    // The project is looked up by ID, so the result lands on the exported project whatever is
    // selected now.
    store_.updateProject(
        projectID, [&](QuillmarkProject& project) { markExported(project, folder); }, ProjectSave::now);
    // count is the number of kept versions when the export began; for example, 3 kept gives
    // "Exported 3 vertical MP4s."
    store_.setStatus(fmt::format("Exported {} vertical MP4s.", count));
    folders_.reveal(std::vector<std::filesystem::path>{folder});
}

void ExportController::markSocialExportCancelled(const Uuid& projectID) {
    // Saved with ProjectSave::now, matching the exporting mark set at the start.
    store_.updateProject(
        projectID, [](QuillmarkProject& project) { project.phase = JobPhase::cancelled; }, ProjectSave::now);
}

} // namespace quillmark
