/*
 * Returns role colours as sRGB floats. Each call picks the light or dark value from the current
 * appearance, so callers must fetch colours again after the appearance changes. Only gold ignores
 * the appearance.
 */
#include "ui/shell/StudioPalette.h"

#include "app/AppState.h"

namespace quillmark::StudioPalette {
namespace {

// Read on every call; nothing is cached.
bool isDark() {
    return currentAppearance() == QuillmarkAppearance::dark;
}

QColor rgb(double red, double green, double blue) {
    return QColor::fromRgbF(red, green, blue);
}

QColor pick(const QColor& light, const QColor& dark) {
    return isDark() ? dark : light;
}

QColor black(double alpha) {
    return QColor::fromRgbF(0, 0, 0, alpha);
}
QColor white(double alpha) {
    return QColor::fromRgbF(1, 1, 1, alpha);
}

} // namespace

QColor windowBackground() {
    return pick(rgb(0.945, 0.938, 0.922), rgb(0.035, 0.037, 0.042));
}
QColor panel() {
    return pick(rgb(0.905, 0.898, 0.882), rgb(0.055, 0.058, 0.066));
}
QColor ink() {
    return pick(rgb(0.118, 0.108, 0.092), rgb(0.957, 0.945, 0.918));
}
QColor muted() {
    return pick(rgb(0.42, 0.40, 0.38), rgb(0.52, 0.50, 0.47));
}
// Hairline and the unselected chip outline share values: 10% black or 5.5% white. The selected
// chip outline and the phone outline also match: 18% black or 10% white.
QColor hairline() {
    return pick(black(0.10), white(0.055));
}
QColor selectedChipFill() {
    return pick(rgb(0.988, 0.984, 0.976), rgb(0.086, 0.090, 0.102));
}
QColor unselectedChipFill() {
    return pick(rgb(0.932, 0.924, 0.908), rgb(0.118, 0.124, 0.138));
}
QColor selectedChipOutline() {
    return pick(black(0.18), white(0.10));
}
QColor unselectedChipOutline() {
    return pick(black(0.10), white(0.055));
}
QColor phoneOutline() {
    return pick(black(0.18), white(0.10));
}
QColor phoneScreen() {
    return pick(rgb(0.868, 0.86, 0.844), rgb(0.022, 0.023, 0.026));
}
QColor gold() {
    return rgb(0.778, 0.639, 0.416);
}

} // namespace quillmark::StudioPalette
