/*
 * Draws the current lyric line as white, word-wrapped text on a rounded translucent black plate
 * near the bottom centre of a widget that lets mouse events through. setCaption stores the text
 * and font and looks the face up again only when the font changes. plateRect() derives the plate
 * from the widget size and the text's wrapped bounds. paintEvent draws nothing for empty text.
 */
#include "ui/player/ClipLyricOverlay.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "model/social/CaptionStyleFont.h"
#include "platform/draw/CaptionFontLookup.h"

namespace quillmark {
namespace {

// Sizes are in view points and pixels: 22 pt text, a plate at 72% opacity, 28 px kept clear on
// each side and 22 px below.
constexpr double captionPoints = 22;
constexpr double plateSidePadding = 14;
constexpr double plateTopBottomPadding = 8;
constexpr double plateCornerRadius = 4;
constexpr double plateOpacity = 0.72;
constexpr double sideMargin = 28;
constexpr double bottomMargin = 22;
constexpr int textFlags = Qt::AlignHCenter | Qt::TextWordWrap;

// The caption font as the 9:16 captions find it, in the clean style, sized
// in the view's points.
QFont overlayFont(CaptionFont font) {
    QFont face = lookUpFont(fontRequest(font, captionPoints, typeSetting(CaptionStyle::clean)));
    // The pixel size is set to the looked-up point size, rounded and at least 1, as
    // clipCaptionFace does.
    face.setPixelSize(std::max(1, static_cast<int>(std::lround(face.pointSizeF()))));
    return face;
}

} // namespace

ClipLyricOverlay::ClipLyricOverlay(QWidget* parent) : QWidget(parent), face_(overlayFont(font_)) {
    // Transparent to the mouse, so clicks fall through to the widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClipLyricOverlay::setCaption(const QString& text, CaptionFont font) {
    if (text == text_ && font == font_)
        return;
    text_ = text;
    // The font is looked up once per choice, not on every paint.
    if (font != font_)
        face_ = overlayFont(font);
    font_ = font;
    update();
}

QRectF ClipLyricOverlay::plateRect() const {
    if (text_.isEmpty())
        return {};
    // Wrap width example: a 360 px wide overlay leaves 360 − 56 − 28 = 276 px for text; never less
    // than 1.
    const double widest = std::max(1.0, width() - 2 * sideMargin - 2 * plateSidePadding);
    const QFontMetricsF metrics(face_);
    // The 1e6-high box leaves height unconstrained, so the result measures the wrapped text's real
    // height.
    const QRectF textBox = metrics.boundingRect(QRectF(0, 0, widest, 1e6), textFlags, text_);
    // The plate hugs short text but never exceeds the wrap width plus padding; a 100 px line gives
    // a 128 px plate.
    const double plateWidth = std::min(textBox.width(), widest) + 2 * plateSidePadding;
    const double plateHeight = textBox.height() + 2 * plateTopBottomPadding;
    // Centred horizontally, with its bottom 22 px above the widget's bottom edge.
    return {(width() - plateWidth) / 2, height() - bottomMargin - plateHeight, plateWidth, plateHeight};
}

void ClipLyricOverlay::paintEvent(QPaintEvent*) {
    const QRectF plate = plateRect();
    if (plate.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(plate, plateCornerRadius, plateCornerRadius);
    painter.fillPath(rounded, QColor::fromRgbF(0, 0, 0, plateOpacity));
    painter.setFont(face_);
    painter.setPen(Qt::white);
    // The text is drawn inside the plate minus its padding, with the same flags used to measure
    // it, so it wraps the same way.
    painter.drawText(
        plate.adjusted(plateSidePadding, plateTopBottomPadding, -plateSidePadding, -plateTopBottomPadding),
        textFlags, text_);
}

} // namespace quillmark
