#pragma once

// The scrolling middle of a delivery sheet: a frameless area on the sheet's
// own background that scrolls only vertically, holding one column with room
// for the scroll bar on its right.

class QVBoxLayout;
class QWidget;

namespace quillmark {

struct SheetScrollBody {
    QWidget* scroll = nullptr;     // add it to the sheet's column
    QWidget* body = nullptr;       // the parent of the middle's widgets
    QVBoxLayout* column = nullptr; // where they go
};

SheetScrollBody makeSheetScrollBody(QWidget* sheet);

} // namespace quillmark
