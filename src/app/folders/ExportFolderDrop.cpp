// Files dropped on the export folder card: the first folder becomes the
// selected project's export folder.

#include "app/ProjectStore.h"
#include "app/drops/DroppedFileKind.h"
#include "app/folders/FolderActions.h"
#include "platform/system/grants/Bookmarks.h"

namespace quillmark {

void FolderActions::dropExportFolder(const std::vector<std::filesystem::path>& paths) {
    for (const std::filesystem::path& url : paths) {
        if (classifyDroppedURL(url) != DroppedFileKind::folder)
            continue;
        std::vector<std::uint8_t> grant;
        try {
            grant = makeBookmark(url);
        } catch (const std::exception& error) {
            // The export folder stays as it was.
            store_.showError(error);
            return;
        }
        setProjectExportFolder(url, grant);
        return;
    }
    store_.setStatus("Drop a folder for export.");
}

} // namespace quillmark
