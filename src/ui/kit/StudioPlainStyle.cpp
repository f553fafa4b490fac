/*
 * The base of the studio buttons. It holds the text colour, the padding, an optional capsule and
 * an extra label opacity, and sizes itself from the title's metrics plus the padding. `paintEvent`
 * sets the combined opacity and then calls the virtual `paintLabel`, which subclasses replace. The
 * setters call `update` or `updateGeometry` so that changes show at once.
 */
#include "ui/kit/StudioPlainStyle.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/kit/StudioPalette.h"

namespace quillmark {

double StudioPlainStyle::opacity(const QAbstractButton& button) {
    // `isDown()` holds while the button is pressed with the pointer over it, so dragging off
    // restores full opacity.
    return button.isDown() ? pressedOpacity : 1.0;
}

StudioPlainButton::StudioPlainButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent), textColor_(StudioPalette::ink()) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StudioPlainButton::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void StudioPlainButton::setPadding(const QMargins& padding) {
    padding_ = padding;
    // Padding changes the size hint, so `updateGeometry` lets layouts ask for it again.
    updateGeometry();
}

void StudioPlainButton::setCapsule(std::optional<QColor> fill, std::optional<QColor> outline) {
    fill_ = std::move(fill);
    outline_ = std::move(outline);
    update();
}

void StudioPlainButton::setLabelOpacity(double opacity) {
    labelOpacity_ = opacity;
    update();
}

QSize StudioPlainButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const QSize label(metrics.horizontalAdvance(text()), metrics.height());
    // Example: a title 40 wide and 14 high with 8,4,8,4 padding asks for 56 by 22. Because the
    // minimum hint equals this and the policy is Fixed, layouts keep that size.
    return label.grownBy(padding_);
}

void StudioPlainButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: pressed with a label opacity of 0.5 gives 0.72 × 0.5 = 0.36.
    painter.setOpacity(StudioPlainStyle::opacity(*this) * labelOpacity_);
    paintLabel(painter);
}

void StudioPlainButton::paintLabel(QPainter& painter) {
    if (fill_ || outline_) {
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height rounds each end into a semicircle.
        const double radius = capsule.height() / 2;
        if (fill_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*fill_);
            painter.drawRoundedRect(capsule, radius, radius);
        }
        if (outline_) {
            painter.setPen(QPen(*outline_, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(capsule, radius, radius);
        }
    }
    painter.setPen(textColor_);
    painter.setFont(font());
    // The title is centred in the rectangle left after the padding is removed.
    painter.drawText(rect().marginsRemoved(padding_), Qt::AlignCenter, text());
}

} // namespace quillmark
