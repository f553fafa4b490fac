/*
 * Maps a key press and its modifiers to a review command, refusing any press while another window
 * is active and any press with Ctrl held.
 */
#include "ui/review/ReviewKeys.h"

namespace quillmark {

ReviewKey reviewKeyFor(int key, Qt::KeyboardModifiers modifiers, ReviewWindow window, bool allowArrows) {
    if (window == ReviewWindow::other || (modifiers & Qt::ControlModifier))
        return ReviewKey::none;
    switch (key) {
    case Qt::Key_K:
        return ReviewKey::keep;
    case Qt::Key_H:
        return ReviewKey::hero;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // An inspector sheet gets K and H but never the arrows; the main window gets them only
        // while allowArrows is true.
        if (!allowArrows || window != ReviewWindow::main)
            return ReviewKey::none;
        return key == Qt::Key_Left ? ReviewKey::previous : ReviewKey::next;
    default:
        return ReviewKey::none;
    }
}

} // namespace quillmark
