/*
 * Draws a scrub strip from three values its owner sets: the duration, an optional In–Out range and
 * the playhead. It turns left-button drags into dragged and released signals. Drawing and
 * hit-testing both go through stripX and stripTime, so they use the same mapping. Each setter
 * skips equal values and otherwise repaints. A press picks the held handle once with
 * grabbedHandle, and the moves and the release report times for that handle.
 */
#include "ui/kit/ScrubStrip.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {

constexpr double trackHeight = 6;
constexpr double dotSide = 10;
constexpr QSizeF handleBox{14, 18};

} // namespace

ScrubStrip::ScrubStrip(QWidget* parent) : QWidget(parent) {
    setFixedHeight(stripHeight);
    setMinimumWidth(60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Master timeline"));
}

void ScrubStrip::setDuration(double seconds) {
    if (seconds == duration_)
        return;
    duration_ = seconds;
    update();
}

void ScrubStrip::setRange(const std::optional<StripRange>& range) {
    if (range == range_)
        return;
    range_ = range;
    update();
}

void ScrubStrip::setPlayhead(double seconds) {
    if (seconds == playhead_)
        return;
    playhead_ = seconds;
    update();
}

double ScrubStrip::xOf(double seconds) const {
    return stripX(seconds, width(), duration_);
}

double ScrubStrip::timeAt(double x) const {
    return stripTime(x, width(), duration_);
}

void ScrubStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double middle = height() / 2.0;
    painter.setBrush(StudioPalette::track());
    painter.drawRoundedRect(QRectF(0, middle - trackHeight / 2, width(), trackHeight), trackHeight / 2,
                            trackHeight / 2);
    if (range_) {
        const double in = xOf(range_->in);
        const double out = xOf(range_->out);
        painter.setBrush(StudioPalette::gold());
        // The range is drawn at least 4 pt wide, so an In equal to Out stays visible.
        painter.drawRoundedRect(QRectF(in, middle - trackHeight / 2, std::max(out - in, 4.0), trackHeight),
                                trackHeight / 2, trackHeight / 2);
    }
    painter.setBrush(StudioPalette::ink());
    // The dot's left edge is held at 0, so a playhead at time 0 shows a whole dot; at the far end,
    // half the dot can pass the right edge.
    painter.drawEllipse(
        QRectF(std::max(xOf(playhead_) - dotSide / 2, 0.0), middle - dotSide / 2, dotSide, dotSide));
    // The handles are drawn last, over the dot, on canvas-coloured 14 × 18 boxes centred on the In
    // and Out positions.
    if (range_) {
        painter.setFont(studioMonoFont(11, QFont::DemiBold));
        for (const auto& [seconds, mark] :
             {std::pair{range_->in, QStringLiteral("[")}, std::pair{range_->out, QStringLiteral("]")}}) {
            const QRectF box(xOf(seconds) - handleBox.width() / 2, middle - handleBox.height() / 2,
                             handleBox.width(), handleBox.height());
            painter.setPen(Qt::NoPen);
            painter.setBrush(StudioPalette::canvas());
            painter.drawRoundedRect(box, 3, 3);
            painter.setPen(StudioPalette::ink());
            painter.drawText(box, Qt::AlignCenter, mark);
        }
    }
}

void ScrubStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const double x = event->position().x();
    // The handle is chosen once per press. With In at x 100, a press at 95 holds the In handle for
    // the whole drag, wherever the pointer moves.
    grab_ = grabbedHandle(x, width(), duration_, range_);
    emit dragged(*grab_, timeAt(x));
}

void ScrubStrip::mouseMoveEvent(QMouseEvent* event) {
    // Moves with no press in progress go to the base class, so hovering emits nothing.
    if (!grab_)
        return QWidget::mouseMoveEvent(event);
    emit dragged(*grab_, timeAt(event->position().x()));
}

void ScrubStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (!grab_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The handle is copied and grab_ is cleared before emitting, so the drag has ended whatever
    // the connected slots do.
    const MarkHandle grab = *grab_;
    grab_.reset();
    emit released(grab, timeAt(event->position().x()));
}

} // namespace quillmark
