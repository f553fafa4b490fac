/*
 * Builds the modal one-line prompt: a bold title, a wrapping message, a fixed-size field, and Save
 * and Cancel buttons tied to accept and reject. promptForText runs the dialog to its end and reads
 * the field only when it was accepted.
 */
#include "ui/sheets/TextPrompt.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmark {

namespace {

constexpr int fieldWidth = 260; // pixels
constexpr int fieldHeight = 24; // pixels

} // namespace

TextPromptDialog::TextPromptDialog(const std::string& title, const std::string& message, QWidget* parent)
    : QDialog(parent), field_(new QLineEdit(this)), save_(new QPushButton(QStringLiteral("Save"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QString::fromStdString(title));
    setModal(true);

    auto* heading = new QLabel(QString::fromStdString(title), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* detail = new QLabel(QString::fromStdString(message), this);
    detail->setWordWrap(true);
    field_->setFixedSize(fieldWidth, fieldHeight);

    // As the default button, Save is pressed by Enter in the field.
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(detail);
    layout->addWidget(field_);
    layout->addLayout(buttons);
}

std::string TextPromptDialog::text() const {
    return field_->text().toStdString();
}

std::optional<std::string> promptForText(const std::string& title, const std::string& message,
                                         QWidget* parent) {
    // Lives on the stack; exec blocks until Save, Cancel or closing the window ends it.
    TextPromptDialog dialog(title, message, parent);
    dialog.activateWindow();
    // Anything but Accepted returns no value, so the caller can tell cancelling apart from saving
    // empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

} // namespace quillmark
