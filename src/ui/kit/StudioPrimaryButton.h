#pragma once

// The primary button of the studio chrome: a gold capsule with a dark title,
// optionally led by a symbol of the studio table. Made disabled, it shows a
// muted title on the track colour and ignores presses.

#include <functional>

#include <QString>

#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {

class StudioPrimaryButton : public StudioPlainButton {
    Q_OBJECT

  public:
    StudioPrimaryButton(const QString& title, const QString& systemImage, bool enabled,
                        std::function<void()> action, QWidget* parent = nullptr);

    const QString& systemImage() const { return systemImage_; }
    QSize sizeHint() const override;

  protected:
    void changeEvent(QEvent* event) override;
    void paintLabel(QPainter& painter) override;

  private:
    void applyColours();

    QString systemImage_;
};

} // namespace quillmark
