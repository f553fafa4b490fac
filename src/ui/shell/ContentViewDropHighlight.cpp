/*
 * Paints the drag-hover overlay: a translucent accent fill and a 1-pixel outline over the whole
 * widget, then the label centred on a pill-shaped card. The constructor leaves it hidden, with no
 * focus and no mouse input, so it stays invisible until shown.
 */
#include "ui/shell/ContentViewDropHighlight.h"

#include <QPainter>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {

DropHighlight::DropHighlight(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void DropHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor wash = StudioPalette::accent();
    wash.setAlphaF(washOpacity);
    painter.fillRect(rect(), wash);
    QColor outline = StudioPalette::accent();
    outline.setAlphaF(outlineOpacity);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel pen on pixel centres inside the rect, so all four
    // edges are drawn rather than the right and bottom ones being cut off.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // The label sits on a small card of its own, so it reads over whatever
    // the window shows in its middle.
    const QFont font = studioFont(13, QFont::Medium);
    const QFontMetrics metrics(font);
    // The card is the text width plus 16 on each side and the line height plus 8 above and below;
    // a radius of half its height rounds its ends fully.
    QRectF card(0, 0, metrics.horizontalAdvance(label()) + 32, metrics.height() + 16);
    card.moveCenter(QRectF(rect()).center());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(StudioPalette::card());
    painter.drawRoundedRect(card, card.height() / 2, card.height() / 2);
    painter.setPen(StudioPalette::ink());
    painter.setFont(font);
    painter.drawText(card, Qt::AlignCenter, label());
}

} // namespace quillmark
