#pragma once

// The secondary button of the studio chrome: its title in a capsule outline.

#include <functional>

#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {

class StudioGhostButton : public StudioPlainButton {
    Q_OBJECT

  public:
    StudioGhostButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

    // The title in the secondary text colour (a sheet's Cancel), in either appearance.
    void setMutedTitle(bool muted);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyColours();

    bool mutedTitle_ = false;
};

} // namespace quillmark
