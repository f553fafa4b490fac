#pragma once

// The burn-in switch of a clip ("Add lyrics") and, while it is on, its
// caption font menu. The two controls have no container of their own: the
// host's layout places them (one under the other in a card, side by side in
// the inspector). They show the clip's stored values, looked up by identity
// in the selected project whenever it changes, and write through the model.

#include <QObject>

#include "platform/foundation/Uuid.h"

class QCheckBox;
class QComboBox;
class QWidget;

namespace quillmark {

class AppState;

class ClipLyricControls : public QObject {
    Q_OBJECT

  public:
    // The controls are made as children of `host`, which lays them out.
    ClipLyricControls(AppState& state, Uuid motionID, QWidget* host);

    // Shows another clip (a host reused for the next clip).
    void setMotionID(const Uuid& motionID);
    const Uuid& motionID() const { return motionID_; }

    QCheckBox* lyricSwitch() const { return switch_; }
    QComboBox* fontMenu() const { return fontMenu_; }

  private:
    void refresh();

    AppState& state_;
    Uuid motionID_;
    QCheckBox* switch_;
    QComboBox* fontMenu_;
};

} // namespace quillmark
