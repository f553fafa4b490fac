#pragma once

// The primary button of the studio chrome: a gold capsule with a dark title,
// optionally led by a small symbol.

#include <functional>

#include <QString>

#include "ui/shell/StudioPlainStyle.h"

namespace quillmark {

class StudioPrimaryButton : public StudioPlainButton {
    Q_OBJECT

  public:
    StudioPrimaryButton(const QString& title, const QString& systemImage, bool enabled,
                        std::function<void()> action, QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyColours();
};

} // namespace quillmark
