/*
 * Sets text into a frame in two passes. A probe layout over the whole text finds which line ranges
 * fit the frame's height. Each kept range is then laid out again as its own one-line layout at its
 * offset in the frame. Measuring and drawing share this placement, so the rectangles they return
 * agree. Drawing paints each line as text, or with a stroke width as stroked and filled glyph
 * outlines, with an optional band behind each non-empty line.
 */
#include "platform/draw/TextFrame.h"

#include <memory>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

namespace quillmark::draw {

namespace {

// Lines that reach past the frame's bottom by less than this still count as fitting.
constexpr double fitTolerance = 1e-6;

struct PlacedLine {
    std::unique_ptr<QTextLayout> layout; // one line
    QPointF position;                    // top-left of the line box
};

QFont spacedFont(const TextFrameStyle& style) {
    QFont font = style.font;
    // A zero kern leaves the font's own letter spacing untouched.
    if (style.kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.kern);
    return font;
}

QTextOption frameOption(const TextFrameStyle& style) {
    QTextOption option(style.alignment);
    // Lines wrap at word boundaries first; a word wider than the frame is broken anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

std::unique_ptr<QTextLayout> singleLine(const QString& text, const QFont& font, const QTextOption& option,
                                        double width) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        // The frame width is set again so that alignment within the line matches the probe.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    return layout;
}

QString withoutLineSeparators(QString text) {
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    return text;
}

std::vector<PlacedLine> placeLines(const QString& input, const TextFrameStyle& style, const QRectF& frame) {
    QString text = input;
    // Newlines become Unicode line separators, which the layout treats as forced breaks within one
    // paragraph.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont font = spacedFont(style);
    const QTextOption option = frameOption(style);

    struct Range {
        int start;
        int length;
        double top;
    };
    std::vector<Range> ranges;
    bool leftOver = false;
    {
        QTextLayout probe(text, font);
        probe.setTextOption(option);
        probe.beginLayout();
        double top = 0;
        for (;;) {
            QTextLine line = probe.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(frame.width());
            const bool kept = style.keepFirstLine && ranges.empty();
            if (!kept && top + line.height() > frame.height() + fitTolerance) {
                leftOver = true;
                break;
            }
            line.setPosition(QPointF(0, top));
            ranges.push_back({line.textStart(), line.textLength(), top});
            top += line.height();
        }
        probe.endLayout();
    }

    std::vector<PlacedLine> placed;
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const Range& range = ranges[index];
        // The separator that forced a break stays at the end of its range, so it is dropped before
        // the line is laid out alone.
        QString lineText = text.mid(range.start, range.length);
        if (lineText.endsWith(QChar::LineSeparator))
            lineText.chop(1);
        // Only the last kept line is elided, and the whole remaining text is flattened onto one
        // line so that the ellipsis follows the real continuation.
        if (leftOver && style.elideLastLine && index + 1 == ranges.size()) {
            const QString rest = withoutLineSeparators(text.mid(range.start));
            lineText = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, frame.width());
        }
        placed.push_back({singleLine(lineText, font, option, frame.width()),
                          QPointF(frame.left(), frame.top() + range.top)});
    }
    return placed;
}

QRectF glyphRect(const PlacedLine& line) {
    // naturalTextRect covers the glyphs as aligned within the line, which can be narrower than the
    // frame.
    return line.layout->lineAt(0).naturalTextRect().translated(line.position);
}

QPainterPath outline(const PlacedLine& line) {
    QPainterPath path;
    // Each glyph's path is moved by its run position plus the line's top-left, so the outline
    // lands in painter coordinates.
    for (const QGlyphRun& run : line.layout->glyphRuns()) {
        const QRawFont font = run.rawFont();
        const auto indexes = run.glyphIndexes();
        const auto positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            path.addPath(font.pathForGlyph(indexes[i]).translated(positions[i] + line.position));
    }
    return path;
}

} // namespace

std::vector<TextFrameLine> layoutTextFrame(const QString& text, const TextFrameStyle& style,
                                           const QRectF& frame) {
    std::vector<TextFrameLine> lines;
    for (const PlacedLine& line : placeLines(text, style, frame))
        lines.push_back({line.layout->text(), glyphRect(line)});
    return lines;
}

std::vector<TextFrameLine> drawTextFrame(QPainter& painter, const QString& text, const TextFrameStyle& style,
                                         const QRectF& frame) {
    std::vector<TextFrameLine> lines;
    // save and restore keep the render hint and pen set for each line from leaking into the
    // caller's painter.
    painter.save();
    for (const PlacedLine& line : placeLines(text, style, frame)) {
        const QRectF rect = glyphRect(line);
        // Empty lines, such as blank paragraphs, get no band.
        if (style.lineBackground && !line.layout->text().isEmpty()) {
            const double pad = style.lineBackgroundPadding;
            painter.fillRect(rect.adjusted(-pad, -pad, pad, pad), *style.lineBackground);
        }
        // The stroke is drawn before the fill, so the fill covers the inner half of the outline.
        if (style.strokeWidth > 0) {
            const QPainterPath path = outline(line);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.strokePath(
                path, QPen(style.strokeColor, style.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.fillPath(path, style.color);
        } else {
            // Drawn as text, so documents keep it searchable.
            painter.setPen(style.color);
            line.layout->draw(&painter, line.position);
        }
        lines.push_back({line.layout->text(), rect});
    }
    painter.restore();
    return lines;
}

} // namespace quillmark::draw
