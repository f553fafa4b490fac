#pragma once

// The file panel of a single-item export, run on the main thread from the
// call the export posted: a dismissed panel ends the export silently, any
// other failure goes to the store's failure report.

#include <exception>
#include <optional>
#include <type_traits>

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/panels/FilePanels.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {

// `choose(panels)`'s result; none when dismissed, failed or without panels.
template <class Choose>
auto runExportPanel(ProjectStore& store, Choose choose)
    -> std::optional<std::invoke_result_t<Choose&, FilePanels&>> {
    if (store.services().seams.dialogs == nullptr)
        return std::nullopt;
    FilePanels panels(*store.services().seams.dialogs);
    try {
        return choose(panels);
    } catch (const BookmarkError& error) {
        if (error.which() != BookmarkError::cancelled)
            store.showError(error);
    } catch (const std::exception& error) {
        store.showError(error);
    }
    return std::nullopt;
}

} // namespace quillmark
