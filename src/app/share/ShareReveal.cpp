// Showing a project's Share folder in the file manager, or saying in the
// status line (and on the project) why there is nothing to show.

#include "app/ProjectStore.h"
#include "app/folders/FolderActions.h"
#include "app/share/ShareController.h"
#include "model/QuillmarkProject.h"
#include "share/ShareFolder.h"
#include "share/ShareTexts.h"

namespace quillmark {

namespace fs = std::filesystem;

// With no project given and none selected, both paths reach the composer as empty strings and only
// the status line changes, since there is no project to carry an error.
void ShareController::revealShareFolder(const QuillmarkProject* given) {
    const QuillmarkProject* project = given != nullptr ? given : store_.selectedProject();
    const std::string sharePath = project != nullptr ? project->lastShareFolderPath : std::string();
    const std::string packPath = project != nullptr ? project->lastExportFolderPath : std::string();
    const std::optional<Uuid> projectID = project != nullptr ? std::optional(project->id) : std::nullopt;
    // A folder found clears the project's earlier error, saved at once, before the file manager
    // shows it, so an old complaint does not stay on a project whose folder now opens.
    if (const auto folder = ShareComposer::shareFolderURL(sharePath, packPath)) {
        if (projectID)
            store_.updateProject(
                *projectID, [](QuillmarkProject& found) { found.lastError.reset(); }, ProjectSave::now);
        folders_.reveal(std::vector<fs::path>{*folder});
        return;
    }
    // The message is built from the pack path, not the share path, and goes to the status line
    // and, when there is a project, onto that project too.
    const std::string message = ShareComposer::missingFolderMessage(packPath);
    store_.setStatus(message);
    if (projectID)
        setProjectLastError(*projectID, message);
}

void ShareController::setProjectLastError(const Uuid& projectID, const std::string& message) {
    store_.updateProject(
        projectID, [&](QuillmarkProject& project) { project.lastError = message; }, ProjectSave::now);
}

} // namespace quillmark
