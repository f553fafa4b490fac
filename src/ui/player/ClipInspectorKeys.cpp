/*
 * Maps one key press to an inspector action, checking the modifier before the key.
 */
#include "ui/player/ClipInspectorKeys.h"

#include <Qt>

namespace quillmark {

ClipInspectorKey clipInspectorKey(int key, bool controlHeld, bool canGoPrevious, bool canGoNext) {
    // Ctrl combinations are checked first, so Ctrl+M or Ctrl+Left reach the menus instead of
    // muting or stepping.
    if (controlHeld)
        return ClipInspectorKey::pass;
    switch (key) {
    case Qt::Key_M:
        return ClipInspectorKey::mute;
    case Qt::Key_Space:
        return ClipInspectorKey::playToggle;
    case Qt::Key_Left:
        return canGoPrevious ? ClipInspectorKey::previous : ClipInspectorKey::swallow;
    case Qt::Key_Right:
        return canGoNext ? ClipInspectorKey::next : ClipInspectorKey::swallow;
    case Qt::Key_Escape:
        return ClipInspectorKey::close;
    default:
        return ClipInspectorKey::pass;
    }
}

} // namespace quillmark
