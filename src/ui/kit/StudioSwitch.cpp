/*
 * Paints a checkable button as a capsule track with a sliding knob, sized from fixed track sizes
 * plus a margin for the focus ring. The checked state picks the gold fill and the end the knob
 * sits at, and palette changes only repaint.
 */
#include "ui/kit/StudioSwitch.h"

#include <QEvent>
#include <QPainter>

#include "ui/kit/ControlOutline.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {
namespace {
// The gap between the knob and the track's edge, on every side.
constexpr double knobInset = 2;
} // namespace

StudioSwitch::StudioSwitch(Size size, QWidget* parent) : QAbstractButton(parent), size_(size) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

namespace {
// Room around the track for the focus ring.
constexpr int ringMargin = 2;
} // namespace

QSize StudioSwitch::sizeHint() const {
    // For example, small is 32 × 18; adding 2 on each side gives 36 × 22.
    const QSize track = size_ == Size::mini ? QSize(26, 15) : QSize(32, 18);
    return track + QSize(2 * ringMargin, 2 * ringMargin);
}

void StudioSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies the plain-style opacity by 0.5 when disabled.
    painter.setOpacity(StudioPlainStyle::opacity(*this) * (isEnabled() ? 1.0 : 0.5));
    const QSize hint = sizeHint() - QSize(2 * ringMargin, 2 * ringMargin);
    // The track starts at ringMargin and is centred vertically in whatever height the layout
    // gives.
    const QRectF track(ringMargin, (height() - hint.height()) / 2.0, hint.width(), hint.height());
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? StudioPalette::accent() : StudioPalette::track());
    painter.drawRoundedRect(track, radius, radius);
    // Only the off track gets the outline.
    if (!isChecked())
        drawControlOutline(painter, track, radius);

    // For small, 18 − 2 × 2 gives a 14-pt knob, held 2 pt in from the left or right end.
    const double knob = track.height() - 2 * knobInset;
    const double left = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.12f), 0.5));
    // The knob keeps one fixed light fill and a faint dark edge in both appearances.
    painter.setBrush(QColor::fromRgbF(0.988f, 0.984f, 0.976f));
    painter.drawEllipse(QRectF(left, track.top() + knobInset, knob, knob));

    if (hasFocus()) {
        painter.setPen(QPen(StudioPalette::accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring sits 1.5 outside the track, inside the 2-pt margin that the size hint reserves.
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
}

void StudioSwitch::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace quillmark
