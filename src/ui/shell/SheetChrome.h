#pragma once

// What makes a sheet read as a sheet over its window: the window behind it
// is dimmed, the sheet has no title bar of the desktop's and draws a clear
// edge of its own, and it sits centred over the top of the window, following
// the window when it moves or changes size. Made when a sheet opens; the
// window is as it was once this goes.

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace quillmark {

class SheetChrome : public QObject {
    Q_OBJECT

  public:
    // How far below the window's top edge a sheet's top sits.
    static constexpr int topOffset = 48;

    // Call before the sheet is first shown.
    SheetChrome(QWidget* window, QDialog* sheet);
    ~SheetChrome() override;

    QWidget* backdrop() const { return backdrop_; }

    // Lifts the shade of `sheet` now, as it ends, rather than when it is deleted.
    static void lift(QDialog* sheet);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    QPointer<QWidget> window_;
    QPointer<QDialog> sheet_;
    QPointer<QWidget> backdrop_;
    QPointer<QWidget> edge_;
};

} // namespace quillmark
