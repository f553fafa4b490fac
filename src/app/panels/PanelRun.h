#pragma once

// The one way a file panel is run from the main thread: a dismissed panel ends
// silently, any other failure goes to the common failure sink.

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/panels/FilePanels.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {

// What `choose` (a FilePanels member such as &FilePanels::chooseSong, or a
// callable taking the panels) picked; none when dismissed, failed or without
// panels.
template <class Choose>
auto runPanel(ProjectStore& store, Choose&& choose)
    -> std::optional<std::invoke_result_t<Choose&, FilePanels&>> {
    if (store.services().seams.dialogs == nullptr)
        return std::nullopt;
    FilePanels panels(*store.services().seams.dialogs);
    try {
        return std::invoke(choose, panels);
    } catch (const BookmarkError& error) {
        if (error.which() != BookmarkError::cancelled)
            store.showError(error);
    } catch (const std::exception& error) {
        store.showError(error);
    }
    return std::nullopt;
}

} // namespace quillmark
