/*
 * Strokes a 1-pt antialiased rounded outline in the palette's outline colour. It is inset half a
 * pixel so the stroke lies inside the bounds, and the painter state is saved and restored around
 * it.
 */
#include "ui/kit/ControlOutline.h"

#include <QPainter>

#include "ui/kit/StudioPalette.h"

namespace quillmark {

void drawControlOutline(QPainter& painter, const QRectF& bounds, double cornerRadius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(StudioPalette::outline(), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.restore();
}

} // namespace quillmark
