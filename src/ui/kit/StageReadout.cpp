/*
 * Wraps one content widget in a padded, rounded card with a drop shadow. The card's colours are
 * read from StudioPalette at paint time, so it only has to repaint when the palette changes.
 */
#include "ui/kit/StageReadout.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {
constexpr double cornerRadius = 10;
} // namespace

StageReadout::StageReadout(QWidget* content, std::optional<int> maxWidth, QWidget* parent)
    : QWidget(parent), content_(content) {
    // The layout reparents `content_` to this widget, which is how the card comes to own it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->addWidget(content_, 0, Qt::AlignLeft);
    setMinimumWidth(minimumWidth);
    // A maximum below the minimum is raised to 220 so the limits never cross; for example, 180
    // fixes the width at 220.
    if (maxWidth)
        setMaximumWidth(std::max(*maxWidth, minimumWidth));
    // A blur radius of 20 here matches a 10-point shadow radius (Qt's radius
    // spans the whole blur, not its deviation).
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.28f));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
}

void StageReadout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pt pen on pixel centres, so the outline stays inside the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(StudioPalette::outline(), 1));
    painter.setBrush(StudioPalette::card());
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
}

void StageReadout::changeEvent(QEvent* event) {
    // A repaint is enough here because `paintEvent` fetches the outline and card colours anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quillmark
