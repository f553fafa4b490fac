/*
 * Draws a block of text in a palette-role colour, either as one unwrapped line or wrapped at the
 * widget's width up to a line limit. layOut is the single source of lines: heightForWidth,
 * lineCountForWidth and paintEvent all run it at a width, so the height a layout reserves matches
 * the lines painted. Changes to the text or the minimum height call updateGeometry so the parent
 * layout asks for the size again. Role, alignment and palette changes only repaint.
 */
#include "ui/kit/StudioText.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {
// Where no width is offered yet, a paragraph is measured at this width.
constexpr int naturalWrapWidth = 360;
} // namespace

StudioText::StudioText(QString text, QFont font, StudioRole role, int maxLines, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), role_(role), maxLines_(maxLines) {
    setFont(font);
    // Clicks pass through to whatever lies beneath the text.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A one-line text keeps the width of its whole text. Any other limit takes its width from the
    // layout and its height from heightForWidth.
    if (maxLines_ == 1) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    setAccessibleName(text_);
}

void StudioText::setText(const QString& text) {
    // Setting the same text skips both the geometry request and the repaint.
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void StudioText::setRole(StudioRole role) {
    role_ = role;
    update();
}

QColor StudioText::color() const {
    return StudioPalette::color(role_);
}

void StudioText::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void StudioText::setMinimumLineHeight(int height) {
    minimumHeight_ = height;
    updateGeometry();
}

StudioText::Laid StudioText::layOut(int width) const {
    Laid laid;
    // Empty text lays out as no lines, so heightForWidth falls back to minimumHeight_.
    if (text_.isEmpty())
        return laid;
    const QFontMetrics metrics(font());
    // With a limit of one, the whole text is a single line and is never wrapped or elided here;
    // painting clips it at the widget's width.
    if (maxLines_ == 1) {
        laid.lines << text_;
        return laid;
    }
    QTextLayout layout(text_, font());
    QTextOption option;
    // A word wider than the line is broken mid-word instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width is kept at 1 or more, so a zero or negative width still produces lines.
        line.setLineWidth(std::max(1, width));
        // Example: with maxLines_ 3 and two lines already taken, this is the third. If it ends
        // before the text does, the rest of the text from its start, with whitespace and line
        // breaks collapsed, is elided to the width.
        if (maxLines_ > 0 && laid.lines.size() == maxLines_ - 1 &&
            line.textStart() + line.textLength() < text_.size()) {
            // The last allowed line takes the rest of the text, cut at its end.
            laid.lines << metrics.elidedText(text_.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            laid.cut = true;
            break;
        }
        // Trimming drops the spaces left at each wrap point.
        laid.lines << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return laid;
}

int StudioText::lineCountForWidth(int width) const {
    return static_cast<int>(layOut(width).lines.size());
}

int StudioText::heightForWidth(int width) const {
    const int lines = static_cast<int>(layOut(width).lines.size());
    // Example: 3 lines at a line spacing of 16 ask for 48, unless minimumHeight_ is larger.
    return std::max(minimumHeight_, lines * QFontMetrics(font()).lineSpacing());
}

QSize StudioText::sizeHint() const {
    const QFontMetrics metrics(font());
    if (maxLines_ == 1)
        return {metrics.horizontalAdvance(text_) + 1, std::max(minimumHeight_, metrics.height())};
    // A paragraph asks for its own width, but no more than naturalWrapWidth. Text 500 wide hints
    // at 360, with the height of the lines it wraps to at 360.
    const int width = std::min(metrics.horizontalAdvance(text_) + 1, naturalWrapWidth);
    return {width, heightForWidth(width)};
}

QSize StudioText::minimumSizeHint() const {
    if (maxLines_ == 1)
        return sizeHint();
    // A wrapping text can shrink to no width, but it keeps at least one line of height.
    return {0, std::max(minimumHeight_, QFontMetrics(font()).height())};
}

void StudioText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(color());
    const QFontMetrics metrics(font());
    // Each line is drawn in its own band, one line spacing tall, starting from the top. alignment_
    // places it across the band.
    const Laid laid = layOut(width());
    int top = 0;
    for (const QString& line : laid.lines) {
        painter.drawText(QRect(0, top, width(), metrics.lineSpacing()), alignment_ | Qt::AlignVCenter, line);
        top += metrics.lineSpacing();
    }
}

void StudioText::changeEvent(QEvent* event) {
    // A new font changes the metrics behind every size, so geometry is asked again. Palette
    // changes repaint so the role colour is read afresh.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quillmark
