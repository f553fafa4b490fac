/*
 * Checks the single-line text prompt: its labels, its button order and default, its field size,
 * and what promptForText returns. A Save click returns the field's text unchanged, even when it is
 * empty; Cancel or closing returns nullopt. The modal cases queue a zero-delay timer before the
 * blocking call; the timer fires inside the dialog's own event loop and answers whatever is the
 * active modal widget.
 */
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ui/sheets/TextPrompt.h"

namespace quillmark {
namespace {

// Answers the modal prompt as soon as its loop runs.
void answerWith(const QString& text, bool save) {
    // The timer must be queued before promptForText blocks; it runs once the modal loop starts.
    QTimer::singleShot(0, [text, save] {
        auto* dialog = qobject_cast<TextPromptDialog*>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda only returns from the lambda; the blocking call still needs
        // the dialog to be closed.
        ASSERT_NE(dialog, nullptr);
        dialog->field()->setText(text);
        (save ? dialog->saveButton() : dialog->cancelButton())->click();
    });
}

TEST(TextPromptTest, ShowsTheTitleAndMessageWithSaveBeforeCancel) {
    TextPromptDialog dialog("Add keyword", "Local tag. Used for search in this project.");
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Add keyword"));
    EXPECT_TRUE(texts.contains("Local tag. Used for search in this project."));
    EXPECT_EQ(dialog.saveButton()->text(), "Save");
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
    EXPECT_TRUE(dialog.saveButton()->isDefault());
    EXPECT_EQ(dialog.field()->size(), QSize(260, 24));
    EXPECT_TRUE(dialog.field()->text().isEmpty());
    dialog.show();
    // The buttons' x positions are compared only after show, once the layout has placed them.
    EXPECT_LT(dialog.saveButton()->x(), dialog.cancelButton()->x());
}

TEST(TextPromptTest, SaveGivesTheTypedTextAndEveryOtherEndingNone) {
    answerWith("  Encore ", true);
    // The text comes back exactly as typed, leading and trailing spaces included.
    EXPECT_EQ(promptForText("Add keyword", "Local tag."), std::optional<std::string>("  Encore "));

    answerWith("", true);
    // Save with an empty field gives an empty string, not nullopt.
    EXPECT_EQ(promptForText("Add keyword", "Local tag."), std::optional<std::string>(""));

    answerWith("dropped", false);
    EXPECT_EQ(promptForText("Add keyword", "Local tag."), std::nullopt);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TextPromptDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->field()->setText("closed");
        // Closing the window counts as cancelling, even with text in the field.
        dialog->close();
    });
    EXPECT_EQ(promptForText("Add keyword", "Local tag."), std::nullopt);
}

} // namespace
} // namespace quillmark
