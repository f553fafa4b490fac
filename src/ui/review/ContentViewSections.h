#pragma once

// The content of one review tab for the selected project, apart from the
// Desk, which the shell composes around the master stage: the 9:16 tab holds
// the social views; the other tabs show their empty state until their grids
// are in place.

#include <QWidget>

#include "ui/review/ReviewSection.h"

namespace quillmark {

class AppState;

QWidget* makeSectionContent(AppState& state, ReviewSection section, QWidget* parent);

} // namespace quillmark
