#pragma once

// Hands a toolbar command to the model: each is one synchronous call into
// AppState that returns at once; what follows belongs to the action.

#include "model/QuillmarkProject.h"
#include "ui/shell/ToolbarRules.h"

namespace quillmark {

class AppState;

// Runs the item's command; `project` is the project the toolbar shows.
void runToolbarCommand(AppState& state, const QuillmarkProject& project, const ToolbarMenuItem& item);

// The actions the toolbar reaches that the model does not offer yet. Each
// does nothing until the model grows the action; its body then becomes that
// one call.

} // namespace quillmark
