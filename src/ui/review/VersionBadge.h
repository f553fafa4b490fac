#pragma once

// The small label naming the version of a still a card shows ("Original",
// "Creative upscale", an upscale's title): 10-point semibold ink on the
// canvas at 82 %, outlined. Cards paint it with their picture.

#include <string>

#include <QRectF>
#include <QSize>

class QPainter;

namespace quillmark {

struct VersionBadge {
    std::string title;

    QSize size() const;
    void paint(QPainter& painter, const QRectF& box) const;
};

} // namespace quillmark
