#pragma once

// Text set into a frame the way page layouts expect: wrapped at the frame's
// width, filled from the top, lines that do not fit in the frame's height
// dropped, optionally the last visible line cut with an ellipsis, with extra
// letter spacing, an outline and a band behind each line.

#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace quillmark::draw {

struct TextFrameStyle {
    QFont font;
    QColor color = Qt::white;
    Qt::Alignment alignment = Qt::AlignLeft;
    double kern = 0;            // extra advance after every character, in drawing units
    bool elideLastLine = false; // the last visible line ends in "…" when text is left over
    // The first line is set even when it is taller than the frame, as string
    // drawing in a rectangle does; frame layouts leave it out.
    bool keepFirstLine = false;
    double strokeWidth = 0; // an outline of this width is drawn under the fill
    QColor strokeColor = Qt::black;
    std::optional<QColor> lineBackground; // filled behind each line's text
    double lineBackgroundPadding = 0;
};

// One placed line: its text and the rectangle its glyphs take, in the
// painter's coordinates.
struct TextFrameLine {
    QString text;
    QRectF rect;
};

// Where the lines of `text` fall inside `frame` (top-left coordinates).
std::vector<TextFrameLine> layoutTextFrame(const QString& text, const TextFrameStyle& style,
                                           const QRectF& frame);

// Draws the lines that `layoutTextFrame` places and returns them.
std::vector<TextFrameLine> drawTextFrame(QPainter& painter, const QString& text, const TextFrameStyle& style,
                                         const QRectF& frame);

} // namespace quillmark::draw
