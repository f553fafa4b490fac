/*
 * Provides two plain-button kinds. The pill fills a rounded field in a palette role, outlines it
 * and centres its title; the close button strokes a cross. Each runs an optional action on click.
 * The two pill factories differ only in fill role and vertical padding.
 */
#include "ui/kit/BannerPills.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/kit/ControlOutline.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {

constexpr double pillRadius = 6;

// The action is moved into the lambda and checked on every click, so an empty std::function gives
// a button that does nothing. The button is also the connection's context object, so the
// connection ends with the button.
void connectAction(QAbstractButton* button, std::function<void()> action) {
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
}

} // namespace

PillButton::PillButton(const QString& title, StudioRole fill, int verticalPadding,
                       std::function<void()> action, QWidget* parent)
    : StudioPlainButton(title, parent), fill_(fill) {
    setFont(studioFont(12, QFont::Medium));
    setPadding(QMargins(12, verticalPadding, 12, verticalPadding));
    setAccessibleName(title);
    connectAction(this, std::move(action));
}

void PillButton::paintLabel(QPainter& painter) {
    // The half-pixel inset keeps the antialiased fill inside the widget, in line with where
    // drawControlOutline strokes its border.
    const QRectF field = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioPalette::color(fill_));
    painter.drawRoundedRect(field, pillRadius, pillRadius);
    // The outline is drawn after the fill so it stays on top, and the title is drawn last over
    // both.
    drawControlOutline(painter, rect(), pillRadius);
    painter.setPen(StudioPalette::ink());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

PillButton* makeStagePillButton(const QString& title, std::function<void()> action, QWidget* parent) {
    return new PillButton(title, StudioRole::track, 6, std::move(action), parent);
}

PillButton* makeBannerPillButton(const QString& title, std::function<void()> action, QWidget* parent) {
    return new PillButton(title, StudioRole::card, 7, std::move(action), parent);
}

NoticeCloseButton::NoticeCloseButton(const QString& help, std::function<void()> action, QWidget* parent)
    : StudioPlainButton({}, parent) {
    setToolTip(help);
    setAccessibleName(help);
    connectAction(this, std::move(action));
}

void NoticeCloseButton::paintLabel(QPainter& painter) {
    // An 11-point cross, centred, in semibold strokes.
    const QPointF centre = QRectF(rect()).center();
    // Each arm reaches 3.75 from the centre along both axes, so the cross fills a 7.5 × 7.5
    // square.
    const double half = 3.75;
    QPainterPath cross;
    cross.moveTo(centre + QPointF(-half, -half));
    cross.lineTo(centre + QPointF(half, half));
    cross.moveTo(centre + QPointF(half, -half));
    cross.lineTo(centre + QPointF(-half, half));
    painter.setBrush(Qt::NoBrush);
    // Round caps soften the four stroke ends, and the painter's brush is cleared so the path is
    // only stroked.
    painter.setPen(QPen(StudioPalette::ink(), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(cross);
}

} // namespace quillmark
