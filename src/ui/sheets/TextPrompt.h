#pragma once

// The small modal prompt for one line of text (a keyword, for one): a bold
// title, a message under it, a one-line field and the buttons "Save" and
// "Cancel".

#include <optional>
#include <string>

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace quillmark {

class TextPromptDialog final : public QDialog {
    Q_OBJECT

  public:
    TextPromptDialog(const std::string& title, const std::string& message, QWidget* parent = nullptr);

    std::string text() const;
    QLineEdit* field() const { return field_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QLineEdit* field_;
    QPushButton* save_;
    QPushButton* cancel_;
};

// Asks modally: the field's text (perhaps empty) after Save, none after
// Cancel or a close of the window.
std::optional<std::string> promptForText(const std::string& title, const std::string& message,
                                         QWidget* parent = nullptr);

} // namespace quillmark
