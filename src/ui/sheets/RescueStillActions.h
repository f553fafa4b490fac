#pragma once

// The Rescue block of the still on show: its banner, the key re-entry when
// the banner is about the key or a limit, then progress, the compare hint or
// the size choice with "Creative upscale". It follows the Rescue controller
// and the still's project, and looks the still up again by id.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/foundation/Uuid.h"

class QComboBox;
class QVBoxLayout;

namespace quillmark {

class AppState;
class RescueKeyRecovery;
class StudioGhostButton;
class StudioText;

class RescueStillActions : public QWidget {
    Q_OBJECT

  public:
    // `compact`: leading-aligned stacks; otherwise trailing.
    RescueStillActions(AppState& state, const Uuid& stillID, bool compact, QWidget* parent = nullptr);

    const Uuid& stillID() const { return stillID_; }
    // Shows another still (the inspector steps).
    void setStillID(const Uuid& stillID);

    // The banner shown, empty when none.
    QString bannerText() const;
    RescueKeyRecovery* keyRecovery() const;
    QWidget* progressRow() const { return progress_; }
    StudioText* compareHint() const { return hint_; }
    QWidget* actionBlock() const { return actions_; }
    QComboBox* sizePicker() const { return size_; }
    StudioGhostButton* rescueButton() const { return button_; }

    // The button's action: the Rescue of this still, unless it is running,
    // asked for and not yet reported on, or already has a creative file.
    void rescue();

  private:
    void refresh();
    bool hasCreative() const;

    AppState& state_;
    Uuid stillID_;
    bool compact_;
    // Set from the press until the model reports that Rescue's first end.
    bool requested_ = false;
    QVBoxLayout* column_;
    StudioText* banner_;
    QPointer<RescueKeyRecovery> recovery_;
    QString recoveryBanner_;
    QWidget* progress_;
    StudioText* hint_;
    QWidget* actions_;
    QComboBox* size_;
    StudioGhostButton* button_;
};

} // namespace quillmark
