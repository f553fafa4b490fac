#pragma once

// The footer strip of a delivery sheet: its content under a 1-pt line in the
// card outline colour along its top edge. The line takes no clicks.

#include <QWidget>

namespace quillmark {

class SheetFooter : public QWidget {
    Q_OBJECT

  public:
    explicit SheetFooter(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillmark
