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

CardBadge::CardBadge(QString text, StudioRole textRole, bool outlined, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), textRole_(textRole), outlined_(outlined) {
    setFont(studioFont(10, QFont::DemiBold));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text_);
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
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = StudioPalette::canvas();
    background.setAlphaF(backgroundOpacity);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(outlined_ ? QPen(StudioPalette::outline(), 1) : QPen(Qt::NoPen));
    painter.setBrush(background);
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

void CardBadge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quillmark
