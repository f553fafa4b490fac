/*
 * Draws a lyric line over a frame. The point size and box are derived from the frame's size, and
 * fonts come from a process-wide cache. The text is painted white with a translucent black stroke
 * in a box over the lower part of the picture. The result is a 32-bit RGB image returned apart
 * from the input.
 */
#include "social/LyricCaption.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include <QPainter>

#include "platform/draw/TextFrame.h"

namespace quillmark::SocialComposer {

namespace {

constexpr double kInset = 0.07;
constexpr double kBottom = 0.08;
constexpr double kHeight = 0.26;
// Letter spacing of 0.4 px per 13 px of type, so spacing grows with size.
constexpr double kKernPerPoint = 0.4 / 13.0;
// Stroke of 2.4 % of the size, about 0.62 px at the 26-point minimum.
constexpr double kStrokePerPoint = 0.024;
constexpr double kStrokeAlpha = 0.78;

// Font look-ups go through the font configuration: each font and size is
// looked up once and shared by every frame.
QFont captionType(CaptionFont font, double size) {
    // One cache for every thread that draws captions. The lock covers both lookup and insertion,
    // and the font is returned by value.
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
    // E.g. 1080 × 1920 gives 0.055 × 1080 = 59.4; a shorter side under about 473 px gives 26.
    return std::max(0.055 * std::min(width, height), 26.0);
}

QRectF lyricCaptionBox(int width, int height) {
    const double boxHeight = kHeight * height;
    // For 1080 × 1920 the box is x 75.6, width 928.8, height 499.2, top 1920 − 153.6 − 499.2 =
    // 1267.2.
    return {kInset * width, height - kBottom * height - boxHeight, width - 2 * kInset * width, boxHeight};
}

QImage lyricCaptionImage(const QImage& frame, const std::string& text, CaptionFont font) {
    if (text.empty() || frame.isNull())
        return frame;
    const int width = frame.width();
    const int height = frame.height();
    const double size = lyricCaptionPointSize(width, height);
    draw::TextFrameStyle style;
    style.font = captionType(font, size);
    style.color = Qt::white;
    style.alignment = Qt::AlignHCenter;
    style.elideLastLine = true;
    style.strokeWidth = size * kStrokePerPoint;
    style.strokeColor = QColor::fromRgbF(0, 0, 0, kStrokeAlpha);

    // Painting happens on the converted image, which also drops any alpha the frame had.
    QImage picture = frame.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    draw::drawTextFrame(painter, QString::fromStdString(text), style, lyricCaptionBox(width, height));
    painter.end();
    return picture;
}

} // namespace quillmark::SocialComposer
