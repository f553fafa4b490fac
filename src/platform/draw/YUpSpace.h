#pragma once

// Drawing surfaces described with the origin at the bottom-left corner and y
// pointing up, as print and PDF layouts are measured, turned into the
// painter's top-left coordinates.

#include <QPointF>
#include <QRectF>

namespace quillmark::draw {

class YUpSpace {
  public:
    explicit YUpSpace(double height) : height_(height) {}

    double height() const { return height_; }
    // The rectangle whose lower-left corner is (x, y).
    QRectF rect(double x, double y, double width, double height) const {
        return QRectF(x, height_ - y - height, width, height);
    }
    QPointF point(double x, double y) const { return QPointF(x, height_ - y); }

  private:
    double height_;
};

} // namespace quillmark::draw
