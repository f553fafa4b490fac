/*
 * Builds a scroll area as a child of the sheet, a body widget as its content and a vertical layout
 * on that body, and returns all three pointers for the caller to fill and place.
 */
#include "ui/sheets/SheetScrollBody.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quillmark {

SheetScrollBody makeSheetScrollBody(QWidget* sheet) {
    auto* scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    SheetScrollBody made;
    made.scroll = scroll;
    made.body = new QWidget(scroll);
    made.body->setAutoFillBackground(false);
    made.column = new QVBoxLayout(made.body);
    made.column->setContentsMargins(0, 0, 12, 8);
    made.column->setSpacing(14);
    scroll->setWidget(made.body);
    return made;
}

} // namespace quillmark
