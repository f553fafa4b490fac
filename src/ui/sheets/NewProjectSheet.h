#pragma once

// The sheet that starts a project: a name (required), a subtitle, and
// optionally a video master, a song and an export folder of its own. Nothing
// is made or attached before "Create project", which hands everything to the
// model in one call, at most once; Cancel and Escape leave no trace.

#include <optional>

#include <QDialog>

#include "app/panels/FilePanels.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace quillmark {

class AppState;
class ElidedLabel;
class RoleLabel;
class StudioGhostButton;
class StudioPrimaryButton;

class NewProjectSheet : public QDialog {
    Q_OBJECT

  public:
    // One file row: its shown name and its buttons.
    struct FileRow {
        ElidedLabel* shownName = nullptr;
        StudioGhostButton* choose = nullptr;
        StudioGhostButton* clear = nullptr;
    };

    explicit NewProjectSheet(AppState& state, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* subtitleField() const { return subtitle_; }
    StudioPrimaryButton* createButton() const { return create_; }
    StudioGhostButton* cancelButton() const { return cancel_; }
    const FileRow& videoRow() const { return videoRow_; }
    const FileRow& songRow() const { return songRow_; }
    const FileRow& exportRow() const { return exportRow_; }
    // The last failure of a file choice; empty when none is shown.
    QString fileMessage() const;

    // Makes the project from the form and closes the sheet; nothing for a
    // blank name or once it has run.
    void create();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    FileRow addFileRow(QVBoxLayout* column, const QString& title, const QString& chooseTitle,
                       const QString& clearTitle, PickedItem (FilePanels::*choose)(),
                       std::optional<PickedItem> NewProjectSheet::*slot);
    void pick(PickedItem (FilePanels::*choose)(), std::optional<PickedItem> NewProjectSheet::*slot);
    void refresh();

    AppState& state_;
    QLineEdit* name_ = nullptr;
    QLineEdit* subtitle_ = nullptr;
    FileRow videoRow_;
    FileRow songRow_;
    FileRow exportRow_;
    RoleLabel* fileMessage_ = nullptr;
    StudioPrimaryButton* create_ = nullptr;
    StudioGhostButton* cancel_ = nullptr;
    std::optional<PickedItem> video_;
    std::optional<PickedItem> song_;
    std::optional<PickedItem> exportFolder_;
    bool didCommit_ = false;
};

} // namespace quillmark
