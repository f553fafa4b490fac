#pragma once

// The "Name this person" panel: the still's picture with its faces, a name
// field, Cancel and Save. It ends accepted with a choice (the trimmed name
// and the print of the face picked, or of the box drawn) or rejected with
// none; Escape and the window's close button are Cancel.

#include <optional>
#include <string>

#include <QDialog>

#include "app/tasks/TaskHandle.h"
#include "pipeline/LabelPerson.h"

class QLineEdit;

namespace quillmark {

class NamePersonCanvas;
class StudioGhostButton;
class StudioPrimaryButton;

class NamePersonPanel final : public QDialog {
    Q_OBJECT

  public:
    NamePersonPanel(const NamingPicture& picture, const std::string& name, QWidget* parent = nullptr);

    // The saved choice; none until Save succeeded.
    const std::optional<NamePersonChoice>& choice() const { return choice_; }
    // Saves when a name and a face or box are there: a picked face's print at
    // once, a drawn box's print once it is computed off the main thread.
    void save();

    NamePersonCanvas* canvas() const { return canvas_; }
    QLineEdit* nameField() const { return nameField_; }
    StudioPrimaryButton* saveButton() const { return save_; }
    StudioGhostButton* cancelButton() const { return cancel_; }

    void done(int result) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void refreshSave();
    void applyColours();

    NamingPicture picture_;
    std::optional<NamePersonChoice> choice_;
    NamePersonCanvas* canvas_;
    QLineEdit* nameField_;
    StudioGhostButton* cancel_;
    StudioPrimaryButton* save_;
    TaskHandle printTask_{this};
    bool ended_ = false;
};

// Runs the panel application-modal over everything and returns its choice.
std::optional<NamePersonChoice> runNamePersonPanel(const NamingPicture& picture, const std::string& name,
                                                   QWidget* parent = nullptr);

} // namespace quillmark
