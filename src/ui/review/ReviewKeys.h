#pragma once

// Which review command a key press asks for. Letters are read by key, so
// Shift, Alt or Meta held with K still keeps; Ctrl belongs to the menu
// shortcuts and is never taken.

#include <Qt>

namespace quillmark {

enum class ReviewKey { none, keep, hero, previous, next };

// Where the active window stands: the main window itself, one of its
// inspector sheets, or anything else (Settings, a prompt, a naming panel).
enum class ReviewWindow { other, main, inspectorSheet };

// `allowArrows` is false while the still inspector is open: the arrows
// belong to it then. Arrows move the focus only from the main window itself.
ReviewKey reviewKeyFor(int key, Qt::KeyboardModifiers modifiers, ReviewWindow window, bool allowArrows);

} // namespace quillmark
