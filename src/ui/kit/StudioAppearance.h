#pragma once

// The application's look: the Fusion style with a palette made from the
// studio roles, so stock menus, fields and dialogs follow the studio's own
// light or dark setting rather than the desktop's.

#include <QPalette>

namespace quillmark {

QPalette studioQPalette(bool dark);

// Installs the studio's Fusion style (once) and the studio palette for `dark`;
// every widget receives a palette change and repaints in the new colours.
// Call on the GUI thread with a QApplication running.
void applyStudioAppearance(bool dark);

} // namespace quillmark
