/*
 * Paints a caption near the bottom of a phone preview, styled by caption style (upper case, letter
 * tracking, left or centred lines, colour, and a dark band for the block style) and by caption
 * font. setCaption stores the three inputs and asks for a repaint. paintEvent then lays the text
 * out anew each time, shrinking the font until it fits three lines, and draws at most three lines
 * resting above the bottom inset. Mouse events pass through the widget to whatever lies beneath
 * it.
 */
#include "ui/review/CaptionOverlay.h"

#include <cmath>

#include <QPainter>
#include <QTextLayout>

#include "model/social/CaptionStyleFont.h"
#include "platform/draw/CaptionFontLookup.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {

constexpr double captionPoints = 13;
constexpr double sideInset = 10;
constexpr double bottomInset = 18;
constexpr int maximumLines = 3;
constexpr double smallestShrink = 0.7;
constexpr double blockHorizontalMargin = 8;
constexpr double blockVerticalMargin = 5;

struct StyleLook {
    bool upperCase = false;
    double tracking = 0;
    bool leading = false;
};

// Per style: whether the text is upper-cased, the letter tracking at full size (captionFont scales
// it with the shrink), and whether lines start at the left instead of being centred. A value
// outside the listed styles gets the all-off default.
StyleLook styleLook(CaptionStyle style) {
    switch (style) {
    case CaptionStyle::clean:
        return {false, 0.4, false};
    case CaptionStyle::block:
        return {true, 1.1, false};
    case CaptionStyle::karaoke:
        return {false, 0.2, false};
    case CaptionStyle::poster:
        return {true, 1.6, true};
    case CaptionStyle::whisper:
        return {false, 0.8, false};
    }
    return {};
}

// Karaoke is gold and whisper is ink at 70% opacity; every other style is white.
QColor styleColour(CaptionStyle style) {
    switch (style) {
    case CaptionStyle::karaoke:
        return StudioPalette::gold();
    case CaptionStyle::whisper: {
        QColor ink = StudioPalette::ink();
        ink.setAlphaF(0.7);
        return ink;
    }
    default:
        return Qt::white;
    }
}

// The caption's font at a share of its full size, measured in view points.
QFont captionFont(CaptionFont font, CaptionStyle style, double shrink, double tracking) {
    QFont face = lookUpFont(fontRequest(font, captionPoints, typeSetting(style)));
    // The looked-up point size becomes a pixel size scaled by the shrink and rounded, never below
    // 1: a 13-point face at a shrink of 0.85 gives 11.05, so 11. Tracking scales by the same
    // share, so poster's 1.6 becomes 1.12 at 0.7.
    face.setPixelSize(std::max(1, static_cast<int>(std::lround(face.pointSizeF() * shrink))));
    face.setLetterSpacing(QFont::AbsoluteSpacing, tracking * shrink);
    return face;
}

// Wraps the text at `width`; returns the number of lines the text needs.
int layOut(QTextLayout& layout, double width) {
    layout.beginLayout();
    int lines = 0;
    double y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
    }
    layout.endLayout();
    return lines;
}

} // namespace

CaptionOverlay::CaptionOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CaptionOverlay::setCaption(const QString& caption, CaptionStyle style, CaptionFont font) {
    caption_ = caption;
    style_ = style;
    font_ = font;
    update();
}

void CaptionOverlay::paintEvent(QPaintEvent*) {
    // No caption means no layer at all, not an empty box.
    if (caption_.isEmpty())
        return;
    const StyleLook look = styleLook(style_);
    const bool boxed = style_ == CaptionStyle::block;
    const QString text = look.upperCase ? caption_.toUpper() : caption_;
    const double margin = boxed ? blockHorizontalMargin : 0;
    // In a 300-wide view, clean text gets 300 − 20 = 280 and block text gets 300 − 20 − 16 = 264.
    // The floor of 1 keeps a very narrow view from passing a zero or negative width.
    const double textWidth = std::max(1.0, width() - 2 * sideInset - 2 * margin);

    QTextOption option(look.leading ? Qt::AlignLeft : Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    QTextLayout layout(text);
    layout.setTextOption(option);
    // Shrink towards 70% until the caption fits three lines; what still
    // does not fit is cut after the third line.
    for (double shrink = 1.0;; shrink -= 0.05) {
        // The font is clamped at 70%, so the last try uses exactly the smallest size even if the
        // stepped shrink lands just below it.
        layout.setFont(captionFont(font_, style_, std::max(shrink, smallestShrink), look.tracking));
        if (layOut(layout, textWidth) <= maximumLines || shrink <= smallestShrink)
            break;
    }
    const int lines = std::min(layout.lineCount(), maximumLines);
    double textHeight = 0;
    for (int index = 0; index < lines; ++index)
        textHeight += layout.lineAt(index).height();

    const double verticalMargin = boxed ? blockVerticalMargin : 0;
    // In a 640-high view, the text of most styles ends at 622. Block text ends at 617, and its
    // band, reaching 5 below that, also ends at 622.
    const double bottom = height() - bottomInset - verticalMargin;
    const QPointF origin(sideInset + margin, bottom - textHeight);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (boxed) {
        const QRectF band(sideInset, origin.y() - verticalMargin, width() - 2 * sideInset,
                          textHeight + 2 * verticalMargin);
        painter.fillRect(band, QColor::fromRgbF(0, 0, 0, 0.72));
    }
    painter.setPen(styleColour(style_));
    for (int index = 0; index < lines; ++index)
        layout.lineAt(index).draw(&painter, origin);
}

} // namespace quillmark
