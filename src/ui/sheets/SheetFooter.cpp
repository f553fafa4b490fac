/*
 * Paints the footer strip: the whole area in the canvas colour, then a one-pixel line in the rule
 * colour along its top edge.
 */
#include "ui/sheets/SheetFooter.h"

#include <QPainter>

#include "ui/kit/StudioPalette.h"

namespace quillmark {

SheetFooter::SheetFooter(QWidget* parent) : QWidget(parent) {}

void SheetFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::canvas());
    painter.fillRect(QRect(0, 0, width(), 1), StudioPalette::rule());
}

} // namespace quillmark
