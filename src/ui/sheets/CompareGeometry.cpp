/*
 * Pure math for the compare pane: clamped fractions for divider presses and double-clicks, a
 * two-step zoom toggle, captions, and the fitted-then-magnified picture rectangle. Nothing keeps
 * state: callers pass the current Zoom and get a new one back.
 */
#include "ui/sheets/CompareGeometry.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace quillmark::CompareGeometry {

double splitFraction(double x, double width) {
    // A width of 1 or less would divide by zero or nearly so, so the divider sits in the middle.
    if (width <= 1.0)
        return 0.5;
    return std::clamp(x / width, 0.04, 0.96);
}

double pointFraction(double at, double length) {
    if (length <= 1.0)
        return 0.5;
    return std::clamp(at / length, 0.0, 1.0);
}

Zoom toggleZoom(const Zoom& zoom, double x, double y) {
    Zoom next = zoom;
    // Any scale above 1.01 counts as zoomed in and goes back to 1; otherwise it zooms to 2.5 about
    // the clicked point.
    next.scale = zoom.scale > 1.01 ? 1.0 : 2.5;
    if (next.scale > 1.0) {
        next.focusX = x;
        next.focusY = y;
    }
    return next;
}

std::string caption(const std::string& title, std::optional<QSize> picture) {
    if (!picture)
        return title;
    return fmt::format("{}  {}×{}", title, picture->width(), picture->height());
}

QRectF pictureRect(QSize picture, QSizeF box, const Zoom& zoom) {
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // The smaller ratio fits the whole picture: 1920×1080 in a 960×960 box gives 0.5, so 960×540
    // centred at y 210.
    const double fit = std::min(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF fitted(picture.width() * fit, picture.height() * fit);
    const QRectF base((box.width() - fitted.width()) / 2.0, (box.height() - fitted.height()) / 2.0,
                      fitted.width(), fitted.height());
    // Scaling each corner's offset from the focus point keeps that point fixed. For a 100×100 base
    // at 0,0 with focus 0.5 and scale 2.5, the result is -75,-75, 250×250.
    const QPointF anchor(base.x() + zoom.focusX * base.width(), base.y() + zoom.focusY * base.height());
    return {anchor.x() + (base.x() - anchor.x()) * zoom.scale,
            anchor.y() + (base.y() - anchor.y()) * zoom.scale, base.width() * zoom.scale,
            base.height() * zoom.scale};
}

std::string dividerValue(double split) {
    return fmt::format("Divider at {} percent", std::lround(split * 100.0));
}

} // namespace quillmark::CompareGeometry
