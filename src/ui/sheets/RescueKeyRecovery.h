#pragma once

// The compact key re-entry under a Rescue message about the key or a limit: a
// password field, "Save key" (on a worker: the keyring may wait for an
// unlock) and "Settings", which opens the settings window at the Rescue card.

#include <QWidget>

#include "app/tasks/TaskHandle.h"

namespace quillmark {

class AppState;
class RoleLabel;
class SheetTextField;
class StudioGhostButton;

class RescueKeyRecovery : public QWidget {
    Q_OBJECT

  public:
    static constexpr int widest = 280;

    explicit RescueKeyRecovery(AppState& state, QWidget* parent = nullptr);
    ~RescueKeyRecovery() override;

    void save();
    // Shows Settings and asks it for the Rescue card, in one change.
    void openSettings();

    SheetTextField* keyField() const { return field_; }
    StudioGhostButton* saveButton() const { return save_; }
    StudioGhostButton* settingsButton() const { return settings_; }
    QString messageText() const;
    bool isSaving() const { return saving_; }

  signals:
    void answered();

  private:
    void refreshControls();

    AppState& state_;
    SheetTextField* field_;
    StudioGhostButton* save_;
    StudioGhostButton* settings_;
    RoleLabel* message_;
    bool saving_ = false;
    TaskHandle saveTask_{this};
};

} // namespace quillmark
