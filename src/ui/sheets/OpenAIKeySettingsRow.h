#pragma once

// The key row of the Rescue card: the stored key masked, a password field,
// "Save key", "Test key" and "Remove key", and the outcome of the last
// action. Every keyring call and the key test run on a worker (the keyring
// may wait for the user to unlock it); the buttons are disabled meanwhile and
// an answer is applied only while the row is still there.

#include <QWidget>

#include "app/tasks/TaskHandle.h"

class QProgressBar;

namespace quillmark {

class AppState;
class RoleLabel;
class SheetTextField;
class StudioGhostButton;
class StudioSheetBody;

class OpenAIKeySettingsRow : public QWidget {
    Q_OBJECT

  public:
    explicit OpenAIKeySettingsRow(AppState& state, QWidget* parent = nullptr);
    ~OpenAIKeySettingsRow() override;

    // Reads the stored key again (on a worker) and shows it masked.
    void refreshStored();
    void save();
    void test();
    void remove();
    // Forgets what was typed (after a save, and when Settings hides).
    void clearDraft();

    SheetTextField* keyField() const { return field_; }
    StudioGhostButton* saveButton() const { return save_; }
    StudioGhostButton* testButton() const { return test_; }
    StudioGhostButton* removeButton() const { return remove_; }
    // "Stored: …", empty when no key is stored.
    QString storedText() const;
    QString messageText() const { return message_; }
    bool isTesting() const { return testing_; }
    // A keyring call or a key test is running.
    bool isBusy() const { return busy_ || testing_; }

  signals:
    // A worker's answer was applied.
    void answered();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void refreshControls();
    void setMessage(const QString& message);

    AppState& state_;
    SheetTextField* field_;
    RoleLabel* stored_;
    StudioGhostButton* save_;
    StudioGhostButton* test_;
    StudioGhostButton* remove_;
    QWidget* progress_;
    StudioSheetBody* messageBody_;

    QString storedMasked_;
    QString message_;
    bool testing_ = false;
    bool busy_ = false;
    // Declared last: they join their workers before the members above go.
    TaskHandle storeTask_{this};
    TaskHandle testTask_{this};
};

} // namespace quillmark
