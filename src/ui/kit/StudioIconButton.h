#pragma once

// A square symbol-only button: a symbol of the studio table in ink, centred
// in a 30-point square whose whole area takes clicks. The help text is both
// its tooltip and its accessible name.

#include <functional>

#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {

class StudioIconButton : public StudioPlainButton {
    Q_OBJECT

  public:
    static constexpr int side = 30;

    StudioIconButton(QString systemImage, const QString& help, std::function<void()> action,
                     QWidget* parent = nullptr);

    const QString& systemImage() const { return systemImage_; }
    QSize sizeHint() const override { return {side, side}; }

  protected:
    void changeEvent(QEvent* event) override;
    void paintLabel(QPainter& painter) override;

  private:
    QString systemImage_;
};

} // namespace quillmark
