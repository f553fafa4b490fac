/*
 * Shows the part of a still that a fixed-aspect crop window keeps, and turns drags, corner pulls,
 * wheel steps and pinches into new windows through CropGeometry. live_ holds the window on screen,
 * and every change passes through clamp so it stays inside the still at the crop's aspect. Mouse
 * gestures commit once on release. Wheel and pinch steps restart one single-shot timer, so a burst
 * commits once, commitDelayMs after its last step. Hiding the widget stops that timer.
 */
#include "ui/sheets/InspectorCropCanvas.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/kit/StudioPalette.h"

namespace quillmark {

namespace {

QColor outlineColour() {
    return StudioPalette::isLight() ? QColor::fromRgbF(0, 0, 0, 0.18) : QColor::fromRgbF(1, 1, 1, 0.1);
}

} // namespace

InspectorCropCanvas::InspectorCropCanvas(const QImage& image, double aspect, const FrameCropWindow& crop,
                                         Commit onCommit, QWidget* parent)
    : QWidget(parent), picture_(QPixmap::fromImage(image)),
      frame_(CropGeometry::cropFrame(image.width(), image.height(), aspect)), aspect_(aspect),
      onCommit_(std::move(onCommit)) {
    // The given crop may be degenerate. orUnit turns a window under 0.002 on either side into the
    // whole still, and clamp then fits it to the crop's aspect.
    live_ = CropGeometry::clamp(frame_, CropGeometry::orUnit(crop));
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Drag to reframe · Scroll or corners to zoom"));
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The timer is single shot, so each restart in zoomStep pushes the commit back rather than
    // queueing one commit per step.
    commit_.setSingleShot(true);
    commit_.setInterval(commitDelayMs);
    connect(&commit_, &QTimer::timeout, this, [this] {
        commitNow();
        // The burst is over: the picture is drawn smooth again.
        update();
    });
}

void InspectorCropCanvas::setCrop(const FrameCropWindow& crop) {
    // This only redraws; an outside change is not reported back through onCommit_.
    live_ = CropGeometry::clamp(frame_, CropGeometry::orUnit(crop));
    update();
}

FrameCropWindow InspectorCropCanvas::shownWindow() const {
    return CropGeometry::clamp(frame_, CropGeometry::orUnit(live_));
}

QRect InspectorCropCanvas::canvasRect() const {
    // canvasSize fits the largest crop-aspect rectangle, and halving the leftover space centres
    // it. For example, a 400 × 300 widget with aspect 1 gives 300 × 300 at x 50, y 0.
    const CropGeometry::CanvasSize size = CropGeometry::canvasSize(width(), height(), aspect_);
    const int w = static_cast<int>(std::lround(size.width));
    const int h = static_cast<int>(std::lround(size.height));
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void InspectorCropCanvas::zoomStep(double factor) {
    // zoom does not push the window back inside the still, so it is clamped here before being
    // stored.
    live_ = CropGeometry::clamp(frame_, CropGeometry::zoom(frame_, shownWindow(), factor));
    commit_.start();
    update();
}

bool InspectorCropCanvas::firePendingCommit() {
    if (!commit_.isActive())
        return false;
    commitNow();
    update();
    return true;
}

void InspectorCropCanvas::commitNow() {
    // The timer is stopped first, so a commit made on release also cancels a pending wheel commit
    // and no second report follows.
    commit_.stop();
    if (onCommit_)
        onCommit_(shownWindow());
}

void InspectorCropCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect canvas = canvasRect();
    painter.setClipRect(canvas);
    painter.fillRect(canvas, StudioPalette::pictureBackground());
    const FrameCropWindow r = shownWindow();
    // Only the window's part of the picture is drawn, straight into the
    // canvas; a wheel burst draws fast until it commits.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !commit_.isActive());
    // The window's fractions become pixmap pixels. For example, x 0.25 on a 2000-px-wide picture
    // starts the source at 500.
    const QRectF source(r.x * picture_.width(), r.y * picture_.height(), r.width * picture_.width(),
                        r.height * picture_.height());
    painter.drawPixmap(QRectF(canvas), picture_, source);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor outline = outlineColour();
    // The corners are numbered 0 top left, 1 top right, 2 bottom left and 3 bottom right, matching
    // cornerAt and CropGeometry::resize. The +1 is needed because QRect's right() and bottom() are
    // the last pixel inside.
    const QPoint corners[] = {canvas.topLeft(),
                              {canvas.right() - handleSide + 1, canvas.top()},
                              {canvas.left(), canvas.bottom() - handleSide + 1},
                              {canvas.right() - handleSide + 1, canvas.bottom() - handleSide + 1}};
    for (const QPoint& corner : corners) {
        const QRect handle(corner, QSize(handleSide, handleSide));
        painter.fillRect(handle, StudioPalette::card());
        painter.setPen(outline);
        painter.drawRect(handle.adjusted(0, 0, -1, -1));
    }
    painter.setPen(outline);
    painter.drawRect(canvas.adjusted(0, 0, -1, -1));
}

std::optional<int> InspectorCropCanvas::cornerAt(const QPoint& point) const {
    const QRect canvas = canvasRect();
    const QRect handles[] = {
        {canvas.topLeft(), QSize(handleSide, handleSide)},
        {QPoint(canvas.right() - handleSide + 1, canvas.top()), QSize(handleSide, handleSide)},
        {QPoint(canvas.left(), canvas.bottom() - handleSide + 1), QSize(handleSide, handleSide)},
        {QPoint(canvas.right() - handleSide + 1, canvas.bottom() - handleSide + 1),
         QSize(handleSide, handleSide)}};
    for (int corner = 0; corner < 4; ++corner)
        if (handles[corner].contains(point))
            return corner;
    return std::nullopt;
}

void InspectorCropCanvas::mousePressEvent(QMouseEvent* event) {
    // A press with another button, or outside the canvas, goes to QWidget, and no gesture starts.
    if (event->button() != Qt::LeftButton || !canvasRect().contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    pressAt_ = event->position().toPoint();
    // Whether this is a corner drag is decided at the press. A press on a corner square resizes
    // for the whole gesture; any other press reframes.
    corner_ = cornerAt(*pressAt_);
    startWindow_.reset();
    dragging_ = false;
}

void InspectorCropCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_)
        return;
    const QPoint travel = event->position().toPoint() - *pressAt_;
    const QRect canvas = canvasRect();
    if (corner_) {
        // A corner drag starts on any 1-px move, while a body drag needs 2 px of travel, so a
        // plain click neither reframes nor commits.
        if (!startWindow_ && std::abs(travel.x()) < 1 && std::abs(travel.y()) < 1)
            return;
        // The start window is captured once. Each later move is computed from it and the total
        // travel, so increments never accumulate.
        if (!startWindow_)
            startWindow_ = shownWindow();
        // Only horizontal travel counts, as a share of the canvas width.
        live_ = CropGeometry::resize(frame_, *startWindow_, *corner_, travel.x(), canvas.width());
    } else {
        if (!startWindow_) {
            if (std::hypot(travel.x(), travel.y()) < 2.0)
                return;
            startWindow_ = shownWindow();
            dragging_ = true;
            setCursor(Qt::ClosedHandCursor);
        }
        live_ = CropGeometry::reframe(frame_, *startWindow_, travel.x(), travel.y(), canvas.width(),
                                      canvas.height());
    }
    update();
}

void InspectorCropCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // Only a gesture that passed its threshold commits; a click without movement reports nothing.
    const bool moved = startWindow_.has_value();
    pressAt_.reset();
    corner_.reset();
    startWindow_.reset();
    if (dragging_) {
        dragging_ = false;
        // After a drag the cursor follows where the pointer is now, since enter and leave events
        // did not change it during the drag.
        setCursor(underMouse() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }
    if (moved)
        commitNow();
    QWidget::mouseReleaseEvent(event);
}

void InspectorCropCanvas::wheelEvent(QWheelEvent* event) {
    // Small deltas go on to whatever scrolls around the canvas.
    const double delta = event->angleDelta().y() / 120.0;
    const std::optional<double> factor = CropGeometry::wheelFactor(delta);
    if (!factor) {
        event->ignore();
        return;
    }
    zoomStep(*factor);
    event->accept();
}

bool InspectorCropCanvas::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The pinch value is a relative change, so 1 + value is the factor. For example, 0.05
            // gives 1.05 and zooms in.
            zoomStep(1.0 + gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

void InspectorCropCanvas::enterEvent(QEnterEvent* event) {
    // During a drag the closed hand is kept.
    if (!dragging_)
        setCursor(Qt::OpenHandCursor);
    QWidget::enterEvent(event);
}

void InspectorCropCanvas::leaveEvent(QEvent* event) {
    if (!dragging_)
        setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void InspectorCropCanvas::hideEvent(QHideEvent* event) {
    // A zoom made just before the inspector goes is not stored.
    commit_.stop();
    QWidget::hideEvent(event);
}

} // namespace quillmark
