// The folder panel a download asks for its folder with.

#include "app/AppState.h"

#include "app/panels/FilePanels.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {

namespace fs = std::filesystem;

// Returns empty when there is no dialogs seam, when the user cancels (a cancelled BookmarkError,
// with no message), or on any other error, which is shown. The panel opens at exportFolderURL().
std::optional<fs::path> AppState::chooseDownloadFolder(const std::string& title, const std::string& message) {
    if (services_.seams.dialogs == nullptr)
        return std::nullopt;
    FilePanels panels(*services_.seams.dialogs);
    try {
        return panels.chooseFolder(title, message, exportFolderURL()).url;
    } catch (const BookmarkError& error) {
        if (error.which() != BookmarkError::cancelled)
            showError(error);
    } catch (const std::exception& error) {
        showError(error);
    }
    return std::nullopt;
}

} // namespace quillmark
