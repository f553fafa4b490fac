#pragma once

// The per-clip "Small social sizes" menu of the clip card and the clip
// inspector: the clip in one or every enabled video social size. Its items
// come from the export menus' one builder, read when the menu opens; the
// button is disabled while no clip size is ticked.

#include <QMenu>

#include "platform/foundation/Uuid.h"
#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {

class AppState;

class SmallSocialSizeMenu : public StudioPlainButton {
    Q_OBJECT

  public:
    SmallSocialSizeMenu(AppState& model, const Uuid& motionID, QWidget* parent = nullptr);

    void setMotionID(const Uuid& motionID) { motionID_ = motionID; }
    QMenu* menu() const { return menu_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void refresh();
    void applyColours();

    AppState& model_;
    Uuid motionID_;
    QMenu* menu_;
};

} // namespace quillmark
