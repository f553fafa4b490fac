#pragma once

// The colours of the studio views, by role (see StudioRoles.h for how each
// view family's colour names map onto the roles), picked by the
// application's current appearance.

#include <QColor>

#include "ui/kit/StudioRoles.h"

namespace quillmark::StudioPalette {

// True under the light appearance, the one the model applied last.
bool isLight();
QColor color(StudioRole role);

QColor canvas();
QColor panel();
QColor card();
QColor ink();
QColor muted();
// The accent of kept items and of the primary button, the same in both appearances.
QColor accent();
QColor onAccent();
QColor track();
// The 1-pt line along a panel's edge and around cards.
QColor rule();
// The 1-pt outline of capsules, small controls and readouts.
QColor outline();
QColor pictureBackground();
QColor alert();

// Names the social views use for the same roles.
inline QColor windowBackground() {
    return canvas();
}
inline QColor gold() {
    return accent();
}
inline QColor selectedChipFill() {
    return card();
}
inline QColor unselectedChipFill() {
    return track();
}
inline QColor selectedChipOutline() {
    return outline();
}
inline QColor unselectedChipOutline() {
    return rule();
}
inline QColor phoneOutline() {
    return outline();
}
inline QColor phoneScreen() {
    return pictureBackground();
}

} // namespace quillmark::StudioPalette
