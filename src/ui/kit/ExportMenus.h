#pragma once

// The thin widget side of the export menus: menu entries become QMenu
// actions and submenus, and a menu can be filled afresh each time it is
// about to show, so every condition is read at that moment.

#include <functional>
#include <vector>

#include "platform/foundation/Uuid.h"
#include "ui/kit/ExportMenuModel.h"

class QMenu;

namespace quillmark {

class AppState;

using MenuCommandRunner = std::function<void(const ExportMenuCommand::Any&)>;

// Appends the entries to the menu; each item runs its command through `run`.
void addMenuEntries(QMenu& menu, const std::vector<MenuEntry>& entries, const MenuCommandRunner& run);

// The still and clip export items of the selected project, as they are now,
// bound to the model.
void addStillExportItems(QMenu& menu, AppState& model, const StillMenuInput& input);
void addClipExportItems(QMenu& menu, AppState& model, const Uuid& motionID);

// Clears the menu and runs `fill` every time it is about to show.
void fillOnShow(QMenu& menu, std::function<void(QMenu&)> fill);

} // namespace quillmark
