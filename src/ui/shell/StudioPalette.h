#pragma once

// The colours of the studio views, by role, each with a light and a dark
// value picked by the application's current appearance (sRGB).

#include <QColor>

namespace quillmark::StudioPalette {

QColor windowBackground();
QColor panel();
QColor ink();
QColor muted();
QColor hairline();
QColor selectedChipFill();
QColor unselectedChipFill();
QColor selectedChipOutline();
QColor unselectedChipOutline();
QColor phoneOutline();
QColor phoneScreen();
// The accent of kept items and of the primary button, the same in both appearances.
QColor gold();

} // namespace quillmark::StudioPalette
