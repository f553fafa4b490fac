#pragma once

#include <exception>
#include <optional>

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/panels/FilePanels.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {

// Runs one open panel: a dismissed panel ends silently, any other failure goes
// to the common failure sink. None in both cases, and without panels.
template <class Result> std::optional<Result> runPanel(ProjectStore& model, Result (FilePanels::*choose)()) {
    if (model.services().seams.dialogs == nullptr)
        return std::nullopt;
    FilePanels panels(*model.services().seams.dialogs);
    try {
        return (panels.*choose)();
    } catch (const BookmarkError& error) {
        if (error.which() != BookmarkError::cancelled)
            model.showError(error);
    } catch (const std::exception& error) {
        model.showError(error);
    }
    return std::nullopt;
}

} // namespace quillmark
