/*
 * Paints the face of a select-style field: a rounded card with an outline, an upper-case caption
 * over the value, and a chevron on the right. sizeHint and paintEvent measure with the same fonts
 * and padding constants, so the fixed size fits what is drawn. Each setter updates the accessible
 * text and asks for new geometry, because the text widths decide the width.
 */
#include "ui/kit/ToolbarSelectLabel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "ui/kit/ControlOutline.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSymbols.h"

namespace quillmark {
namespace {

QFont eyebrowFont() {
    return studioFont(9, QFont::DemiBold, 0.4);
}
QFont valueFont() {
    return studioFont(12, QFont::Medium);
}

// Horizontal and vertical padding, the gap between the caption and the value, and the chevron's
// side and its gap from the text.
constexpr int padX = 10;
constexpr int padY = 6;
constexpr int lineGap = 2;
constexpr int chevronSide = 8;
constexpr int chevronGap = 8;

} // namespace

ToolbarSelectLabel::ToolbarSelectLabel(QString eyebrow, QString value, QWidget* parent)
    : QWidget(parent), eyebrow_(std::move(eyebrow)), value_(std::move(value)) {
    // Fixed: the field is always exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(eyebrow_);
    setAccessibleDescription(value_);
}

void ToolbarSelectLabel::setEyebrow(const QString& eyebrow) {
    eyebrow_ = eyebrow;
    setAccessibleName(eyebrow_);
    updateGeometry();
    update();
}

void ToolbarSelectLabel::setValue(const QString& value) {
    value_ = value;
    setAccessibleDescription(value_);
    updateGeometry();
    update();
}

QSize ToolbarSelectLabel::sizeHint() const {
    const QFontMetrics eyebrowMetrics(eyebrowFont());
    const QFontMetrics valueMetrics(valueFont());
    // The caption is measured upper-cased, because that is how it is drawn.
    const int text = std::max(eyebrowMetrics.horizontalAdvance(eyebrow_.toUpper()),
                              valueMetrics.horizontalAdvance(value_));
    // Example: text 60 wide gives 10+60+8+8+10 = 96, clamped up to 108. Text 200 wide gives 236,
    // clamped down to 168, and paintEvent then elides the text.
    const int width =
        std::clamp(padX + text + chevronGap + chevronSide + padX, fieldMinimumWidth, fieldMaximumWidth);
    const int height = padY + eyebrowMetrics.height() + lineGap + valueMetrics.height() + padY;
    return {width, height};
}

void ToolbarSelectLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioPalette::card());
    painter.drawRoundedRect(field, 6, 6);
    drawControlOutline(painter, field, 6);

    const QFontMetrics eyebrowMetrics(eyebrowFont());
    const QFontMetrics valueMetrics(valueFont());
    // Text width leaves room for the chevron. At 168 wide that is 168 − 20 − 16 = 132.
    const int textWidth = width() - 2 * padX - chevronGap - chevronSide;
    const int eyebrowHeight = eyebrowMetrics.height();
    // Centres the two-line block vertically. At the sizeHint height this comes out to exactly
    // padY.
    const int top = (height() - eyebrowHeight - lineGap - valueMetrics.height()) / 2;

    painter.setFont(eyebrowFont());
    painter.setPen(StudioPalette::muted());
    painter.drawText(QRect(padX, top, textWidth, eyebrowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     eyebrowMetrics.elidedText(eyebrow_.toUpper(), Qt::ElideRight, textWidth));
    painter.setFont(valueFont());
    painter.setPen(StudioPalette::ink());
    painter.drawText(QRect(padX, top + eyebrowHeight + lineGap, textWidth, valueMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(value_, Qt::ElideRight, textWidth));

    // The chevron is a square inside the right padding, centred vertically.
    const QRectF chevron(width() - padX - chevronSide, (height() - chevronSide) / 2.0, chevronSide,
                         chevronSide);
    drawStudioSymbol(painter, "chevron.down", chevron, StudioPalette::muted(), 2.2);
}

} // namespace quillmark
