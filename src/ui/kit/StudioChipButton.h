#pragma once

// A small capsule button for quick choices (the picker's presets): an
// 11-point title on the card colour inside a 1-pt rule outline.

#include <functional>

#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {

class StudioChipButton : public StudioPlainButton {
    Q_OBJECT

  public:
    StudioChipButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyColours();
};

} // namespace quillmark
