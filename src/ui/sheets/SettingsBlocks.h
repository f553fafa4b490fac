#pragma once

// The building blocks of every settings card: the card (eyebrow title, an
// optional detail line, content, on the card fill under a 1-pt outline of
// radius 12), the labelled row with its 112-pt label column, the note, the
// group title and the one-line field that writes on every keystroke.

#include <functional>

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quillmark {

class SheetTextField;
class StudioText;

// Strokes a rounded rectangle of radius 12 with a 1-pt line in the card
// outline colour, inside `rect`.
void drawCardBorder(class QPainter& painter, const QRectF& rect);

class SettingsCard : public QWidget {
    Q_OBJECT

  public:
    SettingsCard(const QString& title, const QString& detail, QWidget* parent = nullptr);

    // Where the card's content goes.
    QVBoxLayout* content() const { return content_; }
    StudioText* detailText() const { return detail_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    StudioText* detail_ = nullptr;
    QVBoxLayout* content_;
};

// A 112-pt label column and the control beside it.
QWidget* settingsLabeledRow(const QString& label, QWidget* control, QWidget* parent = nullptr);
// 12 pt, muted, wrapping.
StudioText* settingsNote(const QString& text, QWidget* parent = nullptr);
// 13 pt medium, ink.
StudioText* settingsGroupTitle(const QString& text, QWidget* parent = nullptr);
// 13 pt regular; ink, or muted.
StudioText* settingsValue(const QString& text, bool muted = false, QWidget* parent = nullptr);

// A field that hands every edit by the user (not a text set from the model)
// to `edited`, and shows the model's text without moving the cursor when it
// is what is typed already.
SheetTextField* settingsTextField(const QString& placeholder, std::function<void(const QString&)> edited,
                                  QWidget* parent = nullptr);
void showModelText(SheetTextField* field, const QString& text);

} // namespace quillmark
