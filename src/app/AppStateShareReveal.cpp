// Showing a project's Share folder and export folder in the file manager, or
// saying in the status line why there is nothing to show.

#include "app/AppState.h"

#include <system_error>

#include "app/folders/FolderReveal.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"
#include "share/ShareFolder.h"
#include "share/ShareTexts.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// The gone case and the bookmark case of revealExportFolder both use this text, so the two read
// the same to the user.
constexpr const char* exportFolderGone = "That export folder is no longer on disk.";

} // namespace

void AppState::revealShareFolder(const QuillmarkProject* given) {
    // A null argument falls back to the selected project. With neither, both paths below are empty
    // and no project's lastError is touched.
    const QuillmarkProject* project = given != nullptr ? given : selectedProject();
    const std::string sharePath = project != nullptr ? project->lastShareFolderPath : std::string();
    const std::string packPath = project != nullptr ? project->lastExportFolderPath : std::string();
    const std::optional<Uuid> projectID = project != nullptr ? std::optional(project->id) : std::nullopt;
    // shareFolderURL picks a folder from the share path and the export path. Only when it yields
    // one is the project's earlier error cleared, before the folder is shown.
    if (const auto folder = ShareComposer::shareFolderURL(sharePath, packPath)) {
        if (projectID)
            updateProject(*projectID, [](QuillmarkProject& found) { found.lastError.reset(); });
        reveal(std::vector<fs::path>{*folder});
        return;
    }
    // With no folder, the text depends on the export path alone. It goes to the status line and,
    // when there is a project, into that project's lastError.
    const std::string message = ShareComposer::missingFolderMessage(packPath);
    setStatusMessage(message);
    if (projectID)
        setProjectLastError(*projectID, message);
}

void AppState::setProjectLastError(const Uuid& projectID, const std::string& message) {
    updateProject(projectID, [&](QuillmarkProject& project) { project.lastError = message; });
}

void AppState::revealExportFolder(const QuillmarkProject* given) {
    const QuillmarkProject* project = given != nullptr ? given : selectedProject();
    // The project's own output bookmark wins. With no project, or a project without one, the
    // library's export bookmark is used; grant refers to whichever optional was picked.
    const auto& grant =
        project != nullptr && project->outputBookmark ? project->outputBookmark : library_.exportBookmark;
    const std::string path = project != nullptr ? project->lastExportFolderPath : std::string();
    // choice is given only the path and whether a grant exists. *grant is read only in the
    // bookmark case, so it is never an empty optional there.
    const ExportFolderReveal::Choice choice = ExportFolderReveal::choice(path, grant.has_value());
    switch (choice.kind) {
    case ExportFolderReveal::Choice::folder:
        reveal(std::vector<fs::path>{choice.url});
        return;
    case ExportFolderReveal::Choice::gone:
        setStatusMessage(exportFolderGone, StatusNotice::revealNotFound);
        return;
    case ExportFolderReveal::Choice::bookmark:
        revealBookmarkedFolder(*grant, exportFolderGone);
        return;
    case ExportFolderReveal::Choice::missing:
        setStatusMessage("No export folder on disk yet.", StatusNotice::revealNotFound);
        return;
    }
}

void AppState::revealBookmarkedFolder(const std::vector<std::uint8_t>& bookmark,
                                      const std::string& missingMessage) {
    // When openForReveal yields nothing, this method shows and reports nothing more.
    const auto access = openForReveal(bookmark, missingMessage);
    if (!access)
        return;
    // The error_code form keeps is_directory from throwing, so any error reads as "not a folder"
    // and gives the missing message.
    std::error_code ignored;
    if (fs::is_directory(access->url, ignored))
        reveal(std::vector<fs::path>{access->url});
    else
        setStatusMessage(missingMessage, StatusNotice::revealNotFound);
}

} // namespace quillmark
