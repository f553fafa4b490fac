/*
 * An overlay that starts hidden and takes no mouse events or focus. It paints an accent wash over
 * its area, a thin accent outline and the label text, centred.
 */
#include "ui/review/ContentViewDropHighlight.h"

#include <QPainter>

#include "ui/shell/StudioFont.h"
#include "ui/shell/StudioPalette.h"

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
    // Inset by half a pixel so the 1-pixel outline falls on whole pixels inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(StudioPalette::ink());
    painter.setFont(studioFont(13, QFont::Medium));
    painter.drawText(rect(), Qt::AlignCenter, label());
}

} // namespace quillmark
