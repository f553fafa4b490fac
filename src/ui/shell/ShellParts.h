#pragma once

class QWidget;

namespace quillmark {

class AppState;

// The two regions the window frame places around the review area: the
// project list on the left and the toolbar over the main column. Each is
// built by its own view; the frame only asks for them here.
QWidget* makeStudioSidebar(AppState& state, QWidget* parent);
QWidget* makeStudioToolbar(AppState& state, QWidget* parent);

} // namespace quillmark
