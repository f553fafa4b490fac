/*
 * Paints the rounded desk card as a card-coloured fill, then strokes the outline over it with a
 * free function that other painters can also call.
 */
#include "ui/player/DeskCardFrame.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/kit/StudioPalette.h"

namespace quillmark {

DeskCardFrame::DeskCardFrame(double cornerRadius, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius) {}

void DeskCardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill uses the same half-pixel inset as the outline, so the fill's edge lies under the
    // stroke.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius_, cornerRadius_);
    painter.fillPath(shape, StudioPalette::card());
    paintDeskCardOutline(painter, QRectF(rect()), cornerRadius_);
}

void paintDeskCardOutline(QPainter& painter, const QRectF& rect, double cornerRadius) {
    // Saving and restoring keeps the caller's pen, brush and render hints, so the outline can be
    // drawn in the middle of another paint.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(StudioPalette::rule(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.restore();
}

} // namespace quillmark
