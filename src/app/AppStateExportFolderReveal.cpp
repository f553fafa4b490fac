// Revealing a project's export folder: the pack folder it last wrote, else
// the folder its export grant names.

#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/AppState.h"
#include "app/folders/FolderReveal.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view noExportFolder = "No export folder on disk yet.";
constexpr std::string_view exportFolderGone = "That export folder is no longer on disk.";
} // namespace

// A null project means the selected one. The project's export grant wins over the library's when
// it has one. The project's last export folder path (empty without a project) and whether any
// grant exists go to ExportFolderReveal::choice, and its kind picks one of four outcomes: reveal
// that folder, say it is gone, reveal through the grant, or say there is none.
void AppState::revealExportFolder(const QuillmarkProject* project) {
    if (!project)
        project = selectedProject();
    std::optional<std::vector<std::uint8_t>> grant = library_.exportBookmark;
    if (project && project->outputBookmark)
        grant = project->outputBookmark;
    const std::string path = project ? project->lastExportFolderPath : std::string();
    const auto choice = ExportFolderReveal::choice(path, grant.has_value());
    switch (choice.kind) {
    case ExportFolderReveal::Choice::folder:
        reveal(std::vector<fs::path>{choice.url});
        break;
    case ExportFolderReveal::Choice::gone:
        setStatusMessage(std::string(exportFolderGone), StatusNotice::revealNotFound);
        break;
    case ExportFolderReveal::Choice::bookmark:
        revealBookmarkedFolder(*grant, std::string(exportFolderGone));
        break;
    case ExportFolderReveal::Choice::missing:
        setStatusMessage(std::string(noExportFolder), StatusNotice::revealNotFound);
        break;
    }
}

// A missing-file error from resolving the grant shows the caller's message, and any other failure
// shows its own text. A resolved grant is opened for access, and its folder is revealed only when
// it is a directory.
void AppState::revealBookmarkedFolder(const std::vector<std::uint8_t>& bookmark,
                                      const std::string& missingMessage) {
    fs::path url;
    try {
        url = resolveBookmark(bookmark, true);
    } catch (const std::exception& error) {
        if (isMissingFileError(error))
            setStatusMessage(missingMessage, StatusNotice::revealNotFound);
        else
            setStatusMessage(error.what());
        return;
    }
    const auto access = PersistentBookmarkAccess::open(url);
    // With an error code, is_directory does not throw; a failed check returns false and so takes
    // the missing-message branch.
    std::error_code ignored;
    if (fs::is_directory(access->url, ignored))
        reveal(std::vector<fs::path>{access->url});
    else
        setStatusMessage(missingMessage, StatusNotice::revealNotFound);
}

} // namespace quillmark
