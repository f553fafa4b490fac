#pragma once

// A counted row of the preset popover: the row's name, a minus button, the
// count and a plus button. It does not change the count itself: each press,
// arrow key or assistive increment and decrement reports a direction, and
// the owner works out and sets the new count. Assistive technology reads the
// count as the row's value.

#include <QWidget>

namespace quillmark {

class CountStepper : public QWidget {
    Q_OBJECT
  public:
    explicit CountStepper(QString title, QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return value_; }
    const QString& title() const { return title_; }

    // The areas of the two buttons, in the stepper's coordinates.
    QRect minusRect() const;
    QRect plusRect() const;

    QSize sizeHint() const override;

    // Reports one step down (-1) or up (+1).
    void step(int direction);

    // Lets assistive technology find the stepper's value and actions; call
    // once before widgets are made (QApplication start).
    static void installAccessibility();

  signals:
    void stepped(int direction);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString title_;
    int value_ = 0;
};

} // namespace quillmark
