#pragma once

// Placing a picture of one size in a box of another.

#include <algorithm>

#include <QRectF>
#include <QSizeF>

namespace quillmark::draw {

// The picture scaled by the smaller of the two side ratios, centred in the
// box: all of it shows (small pictures grow too). Empty for an empty picture.
inline QRectF aspectFitRect(const QSizeF& picture, const QRectF& box) {
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    const double scale = std::min(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF size = picture * scale;
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                  size.height());
}

// The picture scaled by the larger ratio, centred: it covers the box and is
// cut at the box's edges by whoever clips to it.
inline QRectF aspectFillRect(const QSizeF& picture, const QRectF& box) {
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF size = picture * scale;
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                  size.height());
}

} // namespace quillmark::draw
