#pragma once

// The file panel of a single-item export is run like every other panel.

#include <utility>

#include "app/panels/PanelRun.h"

namespace quillmark {

// Kept for the single-item exports that still call it by this name; they call
// runPanel itself once they move into their controller.
template <class Choose> auto runExportPanel(ProjectStore& store, Choose&& choose) {
    return runPanel(store, std::forward<Choose>(choose));
}

} // namespace quillmark
