#pragma once

// Carries out an export menu command: each goes to the controller that
// holds the call (exports, Rescue, folders) or to the model's sheets and
// status line.

#include "ui/kit/ExportMenuModel.h"

namespace quillmark {

class AppState;

void runExportMenuCommand(AppState& model, const ExportMenuCommand::Any& command);

} // namespace quillmark
