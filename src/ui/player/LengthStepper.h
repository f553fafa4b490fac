#pragma once

// The length stepper of a lyric line: its label, then a small up/down
// control. It holds no value: showing a label never reports anything, and
// each press or arrow key reports one step (-1 or +1) for the owner to turn
// into a new length. So a stored length outside the stepper's range is shown
// as it is and changes only when the user steps.

#include <QString>
#include <QWidget>

namespace quillmark {

class LengthStepper : public QWidget {
    Q_OBJECT

  public:
    explicit LengthStepper(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }

    // The areas of the two halves of the control, in the stepper's coordinates.
    QRect upRect() const;
    QRect downRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    void stepped(int direction);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QRect controlRect() const;
    int labelWidth() const;

    QString label_;
};

} // namespace quillmark
