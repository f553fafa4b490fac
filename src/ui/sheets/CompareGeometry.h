#pragma once

// The rules of the before/after compare pane: where a press puts the
// divider, the zoom toggle, the captions and where a picture is drawn.
// Pure functions, no widgets.

#include <optional>
#include <string>

#include <QRectF>
#include <QSize>

namespace quillmark::CompareGeometry {

struct Zoom {
    double scale = 1.0;
    double focusX = 0.5;
    double focusY = 0.5;
    bool operator==(const Zoom&) const = default;
};

// A press at `x` of `width`: the divider never reaches the very edge.
double splitFraction(double x, double width);
// A double-click's fraction across `length` (0.5 for a size of 1 or less).
double pointFraction(double at, double length);
// Between 1 and 2.5; zooming out keeps the last focus.
Zoom toggleZoom(const Zoom& zoom, double x, double y);
// "Original  1920×1080", or the title alone without a picture.
std::string caption(const std::string& title, std::optional<QSize> picture);
// The picture fitted into the box, then magnified about the focus taken as
// fractions of the fitted rectangle.
QRectF pictureRect(QSize picture, QSizeF box, const Zoom& zoom);
std::string dividerValue(double split);

} // namespace quillmark::CompareGeometry
