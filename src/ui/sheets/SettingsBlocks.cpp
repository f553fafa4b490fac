/*
 * Builds the shared pieces of the settings cards: a rounded card that paints its own fill and
 * outline, a label-and-control row, fixed-style text helpers, and a one-line field wired to a
 * callback. A card stacks its eyebrow, an optional detail line and an inner content layout that
 * callers fill through content(). settingsTextField and showModelText work as a pair: the first
 * sends user edits out, and the second brings model text back in without disturbing typing.
 */
#include "ui/sheets/SettingsBlocks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {

void drawCardBorder(QPainter& painter, const QRectF& rect) {
    QPen pen(StudioPalette::rule(), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The half-unit inset puts the 1-pt stroke on pixel centres wholly inside rect. The radius of
    // 12 matches the fill in SettingsCard::paintEvent, so outline and fill meet.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

SettingsCard::SettingsCard(const QString& title, const QString& detail, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    column->addWidget(new StudioEyebrow(title, this));
    // With an empty detail no text widget is made and detail_ stays null, so detailText() returns
    // nullptr.
    if (!detail.isEmpty()) {
        detail_ = new StudioText(detail, studioFont(13, QFont::Normal, 0.15), StudioRole::muted, 0, this);
        column->addWidget(detail_);
    }
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(content_);
}

void SettingsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, StudioPalette::card());
    drawCardBorder(painter, QRectF(rect()));
}

QWidget* settingsLabeledRow(const QString& label, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* text = new StudioText(label, studioFont(13), StudioRole::ink, 0, row);
    text->setFixedWidth(112);
    // Down to the first line of text inside a field beside it.
    auto* labelColumn = new QVBoxLayout;
    // inherits() walks the class chain, so subclasses of QLineEdit also get the 6-pt drop. The
    // stretch below keeps the label at the top when the control is taller than it.
    labelColumn->setContentsMargins(0, control->inherits("QLineEdit") ? 6 : 0, 0, 0);
    labelColumn->addWidget(text);
    labelColumn->addStretch(1);
    line->addLayout(labelColumn);
    control->setParent(row);
    // A control narrower than the row by its own limit keeps to the left.
    const bool capped = control->maximumWidth() < QWIDGETSIZE_MAX;
    // A control with no maximum width takes the row's stretch and fills it. One with a limit, e.g.
    // 200, stays 200 wide at the left instead of being centred.
    line->addWidget(control, 1, capped ? Qt::AlignLeft : Qt::Alignment());
    return row;
}

StudioText* settingsNote(const QString& text, QWidget* parent) {
    return new StudioText(text, studioFont(12, QFont::Normal, 0.1), StudioRole::muted, 0, parent);
}

StudioText* settingsGroupTitle(const QString& text, QWidget* parent) {
    return new StudioText(text, studioFont(13, QFont::Medium), StudioRole::ink, 1, parent);
}

StudioText* settingsValue(const QString& text, bool muted, QWidget* parent) {
    return new StudioText(text, studioFont(13), muted ? StudioRole::muted : StudioRole::ink, 0, parent);
}

SheetTextField* settingsTextField(const QString& placeholder, std::function<void(const QString&)> edited,
                                  QWidget* parent) {
    auto* field = new SheetTextField(placeholder, parent);
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [edited = std::move(edited)](const QString& text) { edited(text); });
    return field;
}

void showModelText(SheetTextField* field, const QString& text) {
    // setText moves the cursor to the end, so it is skipped when the text is already equal.
    // setText does not emit textEdited, so this never calls back into the field's edited handler.
    if (field->text() != text)
        field->setText(text);
}

} // namespace quillmark
