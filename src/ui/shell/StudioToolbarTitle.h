#pragma once

// The toolbar's title: the artist and song (couple and venue for a wedding)
// as two lines, renamed in place. A click on the title or the pencil opens
// two fields that write every keystroke through the model's setters, as
// typed; Return, the pencil or another project closes them. While a field
// has the keyboard the model's echo never rewrites it, so the cursor stays.

#include <optional>

#include <QAbstractButton>
#include <QWidget>

#include "platform/foundation/Uuid.h"

class QLineEdit;

namespace quillmark {

class AppState;
class RoleText;
struct QuillmarkProject;

class ToolbarTitleEditor : public QWidget {
    Q_OBJECT

  public:
    explicit ToolbarTitleEditor(AppState& state, QWidget* parent = nullptr);

    // Shows the project; another project than before ends editing.
    void showProject(const QuillmarkProject& project);

    void beginTitleEdit();
    void endTitleEdit();
    bool isEditing() const { return editing_; }

    RoleText* artistLine() const { return artistLine_; }
    RoleText* songLine() const { return songLine_; }
    QLineEdit* artistField() const { return artistField_; }
    QLineEdit* songField() const { return songField_; }
    QAbstractButton* pencil() const { return pencil_; }
    QWidget* block() const { return block_; }

  private:
    void refreshFields();
    void styleFields();

    AppState& state_;
    std::optional<Uuid> shownID_;
    bool editing_ = false;
    QWidget* block_;
    RoleText* artistLine_;
    RoleText* songLine_;
    QLineEdit* artistField_;
    QLineEdit* songField_;
    QAbstractButton* pencil_;
};

} // namespace quillmark
