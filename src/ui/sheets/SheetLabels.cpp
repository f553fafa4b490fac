/*
 * Builds the sheets' text widgets. RoleLabel stores a colour role and writes that role's studio
 * colour into its WindowText palette entry at construction, on setRole and on every palette
 * change. ElidedLabel paints that colour itself and cuts the middle out of long text.
 * SheetTextField keeps its colours in a style sheet rebuilt from the studio palette. Each of the
 * three factory functions at the end makes a RoleLabel with a fixed font and role.
 */
#include "ui/sheets/SheetLabels.h"

#include <QEvent>
#include <QPainter>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {

RoleLabel::RoleLabel(const QString& text, const QFont& font, StudioRole role, QWidget* parent)
    : QLabel(text, parent), role_(role) {
    setFont(font);
    applyColour();
}

void RoleLabel::setRole(StudioRole role) {
    role_ = role;
    applyColour();
}

void RoleLabel::changeEvent(QEvent* event) {
    // Our own palette change comes back here too; it then finds the colour set.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        applyColour();
    QLabel::changeEvent(event);
}

void RoleLabel::applyColour() {
    const QColor colour = StudioPalette::color(role_);
    // This comparison ends the round trip: setPalette below raises a PaletteChange, and the second
    // pass stops here because the colour already matches.
    if (palette().color(QPalette::WindowText) == colour)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

QString ElidedLabel::shownText() const {
    // Elides against the width inside the margins; a text that fits comes back unchanged.
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    // A width of 0 lets a layout squeeze the label to any width, since the text is elided instead
    // of clipped; the height stays QLabel's.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    // Draws only the elided text, vertically centred; QLabel's own painting is never called.
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

namespace {

QString cssColour(const QColor& colour) {
    // Alpha goes out as a fraction with three decimals, so red 255, green 0, blue 0 with alpha 128
    // becomes rgba(255, 0, 0, 0.502).
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

} // namespace

SheetTextField::SheetTextField(const QString& placeholder, QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    setFont(studioFont(13));
    setMinimumHeight(30);
    applyColours();
}

void SheetTextField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    QLineEdit::changeEvent(event);
}

void SheetTextField::applyColours() {
    setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                 "border-radius: 6px; padding: 4px 8px; }"
                                 "QLineEdit:focus { border-color: %4; }")
                      .arg(cssColour(StudioPalette::card()), cssColour(StudioPalette::ink()),
                           cssColour(StudioPalette::outline()), cssColour(StudioPalette::accent())));
}

RoleLabel* eyebrowLabel(const QString& text, QWidget* parent) {
    return new RoleLabel(text.toUpper(), studioFont(10, QFont::DemiBold, 0.6), StudioRole::muted, parent);
}

RoleLabel* sheetTitleLabel(const QString& text, QWidget* parent) {
    auto* label = new RoleLabel(text, studioSerifFont(22, QFont::Medium, 0.35), StudioRole::ink, parent);
    label->setWordWrap(true);
    label->setMinimumHeight(30);
    return label;
}

RoleLabel* sheetBodyLabel(const QString& text, bool muted, QWidget* parent) {
    auto* label = new RoleLabel(text, studioFont(13, QFont::Normal, 0.2),
                                muted ? StudioRole::muted : StudioRole::ink, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace quillmark
