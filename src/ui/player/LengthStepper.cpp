/*
 * Draws a right-aligned label, then a two-half chevron control pinned to the right edge, and turns
 * left presses on either half, or the Up and Down keys, into stepped(+1) or stepped(-1). The label
 * only affects painting and size: setLabel asks for a new layout only when the text width changes.
 * Painting and hit-testing both take their areas from controlRect, so what is drawn is what
 * reacts.
 */
#include "ui/player/LengthStepper.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSymbols.h"

namespace quillmark {
namespace {

// Pixel sizes: the space between label and control, and the control itself, whose halves are each
// 20 / 2 = 10 high.
constexpr int gap = 6;
constexpr int controlWidth = 13;
constexpr int controlHeight = 20;

} // namespace

LengthStepper::LengthStepper(QWidget* parent) : QWidget(parent) {
    // Reached by Tab; a click steps without taking the focus from the
    // line's text field.
    setFocusPolicy(Qt::TabFocus);
    setFont(studioMonoFont(11));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Length"));
}

void LengthStepper::setLabel(const QString& label) {
    if (label == label_)
        return;
    // The width is compared before label_ changes, because labelWidth reads the current label; a
    // new label of the same width only repaints.
    const bool wider = labelWidth() != fontMetrics().horizontalAdvance(label);
    label_ = label;
    setAccessibleDescription(label_);
    if (wider)
        updateGeometry();
    update();
}

int LengthStepper::labelWidth() const {
    return fontMetrics().horizontalAdvance(label_);
}

QSize LengthStepper::sizeHint() const {
    // Room for "12.0s" so the row does not shift as the length changes.
    const int text = std::max(labelWidth(), fontMetrics().horizontalAdvance(QStringLiteral("00.0s")));
    // The width is text plus gap plus control, so a 35-pixel text gives 35 + 6 + 13 = 54; the
    // height is the taller of the control and one text line.
    return {text + gap + controlWidth, std::max(controlHeight, fontMetrics().height())};
}

QRect LengthStepper::controlRect() const {
    // Pinned to the right edge and centred vertically, so in a widget 24 high the control's top is
    // (24 - 20) / 2 = 2.
    return {width() - controlWidth, (height() - controlHeight) / 2, controlWidth, controlHeight};
}

QRect LengthStepper::upRect() const {
    const QRect control = controlRect();
    return {control.left(), control.top(), control.width(), control.height() / 2};
}

QRect LengthStepper::downRect() const {
    const QRect control = controlRect();
    return {control.left(), control.top() + control.height() / 2, control.width(), control.height() / 2};
}

void LengthStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(StudioPalette::muted());
    painter.setFont(font());
    // The text area ends gap pixels before the control, so the right-aligned label sits just
    // beside it.
    const QRect text(0, 0, width() - controlWidth - gap, height());
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, label_);

    const QRectF control = QRectF(controlRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The border takes the accent colour only while the stepper has focus, which only Tab gives
    // it.
    painter.setPen(QPen(hasFocus() ? StudioPalette::accent() : StudioPalette::outline(), 1));
    painter.setBrush(StudioPalette::card());
    painter.drawRoundedRect(control, 4, 4);
    painter.setPen(QPen(StudioPalette::rule(), 1));
    painter.drawLine(QPointF(control.left() + 2, control.center().y()),
                     QPointF(control.right() - 2, control.center().y()));
    const QColor mark = StudioPalette::ink();
    painter.save();
    // The up mark is the down chevron turned over.
    const QRectF up = QRectF(upRect()).adjusted(3, 2, -3, -1);
    painter.translate(up.center());
    painter.rotate(180);
    drawStudioSymbol(painter, "chevron.down", up.translated(-up.center()), mark, 2.2);
    painter.restore();
    drawStudioSymbol(painter, "chevron.down", QRectF(downRect()).adjusted(3, 1, -3, -2), mark, 2.2);
}

void LengthStepper::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // Left presses outside both halves, such as on the label, do nothing and are not passed on.
    if (upRect().contains(at))
        emit stepped(+1);
    else if (downRect().contains(at))
        emit stepped(-1);
}

void LengthStepper::keyPressEvent(QKeyEvent* event) {
    // Keys other than Up and Down go to QWidget, so the usual key handling still applies.
    if (event->key() == Qt::Key_Up)
        emit stepped(+1);
    else if (event->key() == Qt::Key_Down)
        emit stepped(-1);
    else
        QWidget::keyPressEvent(event);
}

} // namespace quillmark
