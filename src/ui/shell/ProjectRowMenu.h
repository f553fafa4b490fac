#pragma once

// The context menu of a project row, built from the entry table, and the
// action of one entry against the application model.

#include "platform/foundation/Uuid.h"
#include "ui/shell/ProjectRowMenuRules.h"

class QMenu;
class QWidget;

namespace quillmark {

class AppState;

// A menu with one action per entry of the project (a separator for the
// divider); empty when no project has the id. Each action looks the project
// up again when it is chosen.
QMenu* makeProjectRowMenu(AppState& state, const Uuid& projectID, QWidget* parent);

// Runs the entry for the project: entries that select first make it the
// selected project (running the selection change) and then act on the
// selection; the others act on the project and leave the selection alone.
// Nothing when the project is gone.
void runProjectMenuEntry(AppState& state, const Uuid& projectID, const ProjectMenuEntry& entry);

} // namespace quillmark
