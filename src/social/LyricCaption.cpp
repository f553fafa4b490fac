#include "social/LyricCaption.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

namespace quillmark::SocialComposer {

namespace {

constexpr double kInset = 0.07;
constexpr double kBottom = 0.08;
constexpr double kHeight = 0.26;
constexpr double kKernPerPoint = 0.4 / 13.0;
constexpr double kStrokePerPoint = 0.024;
constexpr double kStrokeAlpha = 0.78;

struct SetLine {
    QString text;
    double top = 0;
};

// Lays `text` out in lines of `width`, keeping those that fit in `height`;
// the last kept line is elided when text remains.
std::vector<SetLine> setLines(const QString& text, const QFont& font, double width, double height) {
    std::vector<SetLine> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double top = 0;
    int remainderStart = -1;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (top + line.height() > height + 0.01) {
            remainderStart = line.textStart();
            break;
        }
        lines.push_back({text.mid(line.textStart(), line.textLength()).trimmed(), top});
        top += line.height();
    }
    layout.endLayout();
    if (remainderStart >= 0 && !lines.empty()) {
        const int lastStart = text.indexOf(lines.back().text);
        const QString rest = text.mid(std::max(lastStart, 0)).simplified();
        lines.back().text = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

// Font look-ups go through the font configuration: each font and size is
// looked up once and shared by every frame.
QFont captionType(CaptionFont font, double size) {
    static std::mutex mutex;
    static std::map<std::pair<CaptionFont, double>, QFont> fonts;
    const std::lock_guard lock(mutex);
    auto found = fonts.find({font, size});
    if (found == fonts.end()) {
        QFont type = lookUpFont(fontRequest(font, size, CaptionTypeSettings::clean));
        // The sizes are pixels of the picture: one point is one pixel here.
        type.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
        type.setLetterSpacing(QFont::AbsoluteSpacing, size * kKernPerPoint);
        found = fonts.emplace(std::pair{font, size}, type).first;
    }
    return found->second;
}

} // namespace

double lyricCaptionPointSize(int width, int height) {
    return std::max(0.055 * std::min(width, height), 26.0);
}

QRectF lyricCaptionBox(int width, int height) {
    const double boxHeight = kHeight * height;
    return {kInset * width, height - kBottom * height - boxHeight, width - 2 * kInset * width, boxHeight};
}

QImage lyricCaptionImage(const QImage& frame, const std::string& text, CaptionFont font) {
    if (text.empty() || frame.isNull())
        return frame;
    const int width = frame.width();
    const int height = frame.height();
    const double size = lyricCaptionPointSize(width, height);
    const QFont type = captionType(font, size);
    const QRectF box = lyricCaptionBox(width, height);

    QImage picture = frame.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const QString line = QString::fromStdString(text);
    for (const SetLine& set : setLines(line, type, box.width(), box.height())) {
        QTextLayout layout(set.text, type);
        layout.beginLayout();
        QTextLine laid = layout.createLine();
        layout.endLayout();
        if (!laid.isValid())
            continue;
        const double left = box.left() + (box.width() - laid.naturalTextWidth()) / 2;
        const QPointF origin(left, box.top() + set.top);
        QPainterPath outline;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const auto indexes = run.glyphIndexes();
            const auto positions = run.positions();
            for (qsizetype i = 0; i < indexes.size(); ++i)
                outline.addPath(raw.pathForGlyph(indexes[i]).translated(origin + positions[i]));
        }
        painter.fillPath(outline, Qt::white);
        painter.strokePath(outline, QPen(QColor::fromRgbF(0, 0, 0, kStrokeAlpha), size * kStrokePerPoint));
    }
    painter.end();
    return picture;
}

} // namespace quillmark::SocialComposer
