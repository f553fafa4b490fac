/*
 * Sets caption lines for the vertical video. captionOverlay draws the text into a transparent
 * image that covers the style's box plus a margin. composite lays that image on a frame, and
 * captionImage does both for one frame after bringing it to the target size. frameStyle gathers
 * the per-style font, kerning, stroke, line band and colour. The fonts come from captionType's
 * cache, which a mutex guards across threads.
 */
#include "social/CaptionImage.h"

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include <QPainter>

#include "model/social/CaptionStyleFont.h"
#include "platform/draw/CaptionFontLookup.h"
#include "platform/draw/TextFrame.h"
#include "platform/draw/YUpSpace.h"

namespace quillmark::SocialComposer {

namespace {

// Room around the box for outlines, line bands and glyphs that overhang.
constexpr int kOverlayMargin = 24;
constexpr double kStrokeShare = 0.02; // of the point size

// Kerning is a fixed share of the base size: clean gets 42 × 0.4 / 13 ≈ 1.29.
double kernPoints(CaptionStyle style) {
    switch (style) {
    case CaptionStyle::clean:
        return kBaseCaptionSize * 0.4 / 13;
    case CaptionStyle::block:
        return kBaseCaptionSize * 1.1 / 13;
    case CaptionStyle::karaoke:
        return kBaseCaptionSize * 0.2 / 13;
    case CaptionStyle::poster:
        return kBaseCaptionSize * 1.6 / 13;
    case CaptionStyle::whisper:
        return kBaseCaptionSize * 0.8 / 13;
    }
    // Reached only for a value outside the listed styles.
    return 0;
}

// Font look-ups go through the font configuration: each font and style is
// looked up once and shared by every frame and thread.
QFont captionType(CaptionFont font, CaptionStyle style) {
    static std::mutex mutex;
    static std::map<std::pair<CaptionFont, CaptionStyle>, QFont> fonts;
    // The lock is held through the look-up too, so two threads asking for the same pair never look
    // it up twice.
    const std::lock_guard lock(mutex);
    auto found = fonts.find({font, style});
    if (found == fonts.end()) {
        QFont type = lookUpFont(fontRequest(font, kBaseCaptionSize, typeSetting(style)));
        // The frame is measured in pixels: one point is one pixel here.
        type.setPixelSize(std::max(1, static_cast<int>(std::lround(captionPointSize(style)))));
        found = fonts.emplace(std::pair{font, style}, type).first;
    }
    return found->second;
}

draw::TextFrameStyle frameStyle(CaptionStyle style, CaptionFont font) {
    draw::TextFrameStyle set;
    set.font = captionType(font, style);
    set.kern = kernPoints(style);
    set.elideLastLine = true;
    // Poster sets its lines flush left; every other style centres them.
    set.alignment = style == CaptionStyle::poster ? Qt::AlignLeft : Qt::AlignHCenter;
    switch (style) {
    case CaptionStyle::clean:
        // Drawn under the fill, so twice the width shows the outline's full share outside the glyphs.
        set.strokeWidth = 2 * kStrokeShare * captionPointSize(style);
        set.strokeColor = QColor::fromRgbF(0, 0, 0, 0.7);
        break;
    case CaptionStyle::block:
        set.lineBackground = QColor::fromRgbF(0, 0, 0, 0.72);
        break;
    case CaptionStyle::karaoke:
        set.color = QColor::fromRgbF(0.98, 0.86, 0.42, 1);
        break;
    case CaptionStyle::poster:
        break;
    case CaptionStyle::whisper:
        set.color = QColor::fromRgbF(1, 1, 1, 0.78);
        break;
    }
    return set;
}

} // namespace

QRectF captionBox(CaptionStyle style, int width, int height) {
    const draw::YUpSpace space(height);
    if (style == CaptionStyle::poster)
        return space.rect(72, 220, width - 160, 420);
    // For a 1080-wide frame the box is 936 wide, starting 72 in from the left.
    return space.rect(72, 120, width - 144, 280);
}

double captionPointSize(CaptionStyle style) {
    return kBaseCaptionSize * typeSetting(style).sizeFactor;
}

CaptionOverlay captionOverlay(const std::string& text, CaptionStyle style, CaptionFont font, int width,
                              int height) {
    // An empty line or a frame with no pixels gives a null overlay, which composite skips.
    if (text.empty() || width < 1 || height < 1)
        return {};
    QString line = QString::fromStdString(text);
    if (style == CaptionStyle::block || style == CaptionStyle::poster)
        line = line.toUpper();
    const QRectF box = captionBox(style, width, height);
    // The box grows by 24 on every side and is clipped to the frame: x from 72 to 1008 becomes 48
    // to 1032 in a 1080-wide frame.
    const QRect area = box.toAlignedRect()
                           .adjusted(-kOverlayMargin, -kOverlayMargin, kOverlayMargin, kOverlayMargin)
                           .intersected(QRect(0, 0, width, height));
    // Empty when the grown box lies wholly outside the frame, for instance in a very short frame.
    if (area.isEmpty())
        return {};
    QImage overlay(area.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Shifting the painter lets the text be drawn in frame coordinates while landing in the
    // smaller overlay; area's corner becomes the origin.
    painter.translate(-area.topLeft());
    draw::drawTextFrame(painter, line, frameStyle(style, font), box);
    // Painting ends before the image is returned, so every stroke is in it.
    painter.end();
    return {overlay, area.topLeft()};
}

void composite(QImage& frame, const CaptionOverlay& overlay) {
    if (overlay.image.isNull())
        return;
    QPainter painter(&frame);
    painter.drawImage(overlay.origin, overlay.image);
}

QImage captionImage(const std::string& text, CaptionStyle style, CaptionFont font, const QImage& frame,
                    int width, int height) {
    if (text.empty())
        return frame;
    // RGB32 drops any alpha, so the caption is laid over an opaque base; a frame of the wrong size
    // is stretched without keeping its aspect.
    QImage result = frame.size() == QSize(width, height)
                        ? frame.convertToFormat(QImage::Format_RGB32)
                        : frame.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    // The overlay is drawn afresh on every call; frames that share a line can call captionOverlay
    // once and then composite it onto each frame.
    composite(result, captionOverlay(text, style, font, width, height));
    return result;
}

} // namespace quillmark::SocialComposer
