/*
 * Paints a phone frame over sibling content by subtracting paths: the background goes outside the
 * rounded body, the body colour goes between the body and the inset screen, and the screen area is
 * left unpainted. What lies beneath therefore shows through the screen area. setLook swaps the
 * look and repaints.
 */
#include "ui/review/PhoneBezel.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark {

PhoneBezel::PhoneBezel(Look look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
    // Mouse events pass through to the widgets underneath, so a press on the screen area reaches
    // the preview and the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PhoneBezel::setLook(Look look) {
    look_ = std::move(look);
    update();
}

void PhoneBezel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(rect());
    QPainterPath all;
    all.addRect(whole);
    QPainterPath body;
    body.addRoundedRect(whole, look_.bodyRadius, look_.bodyRadius);
    QPainterPath screen;
    const double inset = look_.screenInset;
    screen.addRoundedRect(whole.adjusted(inset, inset, -inset, -inset), look_.screenRadius,
                          look_.screenRadius);

    painter.fillPath(all.subtracted(body), look_.background);
    painter.fillPath(body.subtracted(screen), look_.body);
    if (look_.outline) {
        painter.setPen(QPen(*look_.outline, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-point inset keeps the whole 1-point pen inside the widget instead of clipping
        // half of it at the edge.
        painter.drawRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), look_.bodyRadius, look_.bodyRadius);
    }
}

} // namespace quillmark
