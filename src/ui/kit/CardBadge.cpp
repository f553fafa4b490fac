/*
 * Sizes and paints small text badges: a rounded box of the canvas colour, made translucent, with
 * an optional outline and centred 10-point demibold text. The free functions serve cards that
 * paint their badges themselves. CardBadge wraps the same drawing as a fixed-size widget that
 * ignores the mouse and repaints when the palette changes.
 */
#include "ui/kit/CardBadge.h"

#include <QEvent>
#include <QPainter>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {
constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 3;
constexpr double cornerRadius = 3;
constexpr double backgroundOpacity = 0.82;
} // namespace

QSize cardBadgeSize(const QString& text) {
    const QFontMetrics metrics(studioFont(10, QFont::DemiBold));
    // The size is the text advance plus 6 on each side, and the font height plus 3 above and
    // below. For example, text 40 wide and 13 high gives a 52 × 19 badge.
    return {metrics.horizontalAdvance(text) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void paintCardBadge(QPainter& painter, const QRectF& box, const QString& text, const QColor& textColor,
                    bool outlined) {
    // The painter is saved and restored, so the caller's pen, brush, font and hints come back
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = StudioPalette::canvas();
    background.setAlphaF(backgroundOpacity);
    painter.setPen(outlined ? QPen(StudioPalette::outline(), 1) : QPen(Qt::NoPen));
    painter.setBrush(background);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.setPen(textColor);
    painter.setFont(studioFont(10, QFont::DemiBold));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

CardBadge::CardBadge(QString text, StudioRole textRole, bool outlined, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), textRole_(textRole), outlined_(outlined) {
    setFont(studioFont(10, QFont::DemiBold));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text_);
    // The size is fixed once here, since text_ is only set by the constructor.
    setFixedSize(sizeHint());
}

QColor CardBadge::textColor() const {
    return StudioPalette::color(textRole_);
}

QSize CardBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void CardBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCardBadge(painter, rect(), text_, textColor(), outlined_);
}

void CardBadge::changeEvent(QEvent* event) {
    // The widget repaints on palette changes because the colours are read from StudioPalette each
    // time it paints.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quillmark
