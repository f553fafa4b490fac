#pragma once

// The studio's on/off switch: a capsule track, gold when on, with a round
// knob that sits at the trailing end when on. Space and clicks flip it.

#include <QAbstractButton>

namespace quillmark {

class StudioSwitch : public QAbstractButton {
    Q_OBJECT

  public:
    enum class Size { mini, small };

    explicit StudioSwitch(Size size = Size::small, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    Size size_;
};

} // namespace quillmark
