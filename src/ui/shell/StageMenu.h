#pragma once

// The context menu of the stage and of the master player: the still exports
// at a time, a divider and the reveals of the project's master, song and
// stems.

class QMenu;

namespace quillmark {

class AppState;
struct QuillmarkProject;

// Fills `menu` for the project at `seconds`.
void fillStageMenu(QMenu& menu, AppState& state, const QuillmarkProject& project, double seconds);

} // namespace quillmark
