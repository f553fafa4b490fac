/*
 * Shows read-only, selectable text whose height matches its wrapped line count. lineCount() lays
 * the text out at a given width and caps the count at maxLines_, and heightForWidth() turns that
 * count into pixels. setShownText() and resizeEvent() then fix the widget to that height, since it
 * has no scroll bars.
 */
#include "ui/sheets/SelectableText.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include "ui/kit/StudioPalette.h"

namespace quillmark {

SelectableText::SelectableText(const QFont& font, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent), maxLines_(maxLines) {
    setFont(font);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFocusPolicy(Qt::ClickFocus);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    applyColours();
}

void SelectableText::setShownText(const QString& text) {
    if (toPlainText() == text)
        return;
    setPlainText(text);
    updateGeometry();
    setFixedHeight(heightForWidth(width()));
}

void SelectableText::applyColours() {
    QPalette colours = palette();
    colours.setColor(QPalette::Text, StudioPalette::muted());
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Highlight, StudioPalette::accent());
    colours.setColor(QPalette::HighlightedText, StudioPalette::onAccent());
    setPalette(colours);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
}

int SelectableText::lineCount(int width) const {
    QTextLayout layout(toPlainText(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line's width stays at 1 or more, even for a widget not yet sized.
        line.setLineWidth(std::max(1, width));
        ++lines;
    }
    layout.endLayout();
    // The count is clamped to 1..maxLines_. Five wrapped lines give 3 when maxLines_ is 3 and 5
    // when it is 0. Empty text still counts as one line.
    return std::max(1, maxLines_ > 0 ? std::min(lines, maxLines_) : lines);
}

int SelectableText::heightForWidth(int width) const {
    // Example: 3 lines at a line spacing of 16 give 48 plus 2, so 50 pixels.
    return static_cast<int>(std::ceil(lineCount(width) * fontMetrics().lineSpacing())) + 2;
}

QSize SelectableText::sizeHint() const {
    // Any width under 200, including 0 before the first layout, is measured as 200.
    return {200, heightForWidth(std::max(width(), 200))};
}

QSize SelectableText::minimumSizeHint() const {
    return {40, heightForWidth(std::max(width(), 40))};
}

void SelectableText::changeEvent(QEvent* event) {
    // Only an application palette change rereads StudioPalette. The setPalette in applyColours
    // sends a plain PaletteChange, which does not land here.
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    QPlainTextEdit::changeEvent(event);
}

void SelectableText::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const int wanted = heightForWidth(width());
    // Compared first, so a resize that already has the right height does not set it again.
    if (height() != wanted)
        setFixedHeight(wanted);
}

} // namespace quillmark
