#pragma once

// The 1-pt outline laid over small controls and select labels, in the
// palette's outline role, centred on the control's edge.

#include <QRectF>

class QPainter;

namespace quillmark {

void drawControlOutline(QPainter& painter, const QRectF& bounds, double cornerRadius);

} // namespace quillmark
