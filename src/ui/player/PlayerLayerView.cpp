/*
 * Keeps a shared copy of the controller's newest frame, refreshed on each frameChanged, and paints
 * it through paintPicture. paintPicture sizes and centres the frame by the fill and zoom settings,
 * then multiplies the tint over it.
 */
#include "ui/player/PlayerLayerView.h"

#include <algorithm>

#include <QPainter>

#include "ui/player/ClipPlayerController.h"

namespace quillmark {

PlayerLayerView::PlayerLayerView(ClipPlayerController& player, bool fill, bool acceptsClicks, QWidget* parent)
    : QWidget(parent), player_(player), frame_(player.currentFrame()), fill_(fill) {
    setAcceptsClicks(acceptsClicks);
    connect(&player_, &ClipPlayerController::frameChanged, this, &PlayerLayerView::takeFrame);
}

void PlayerLayerView::setAcceptsClicks(bool acceptsClicks) {
    // Letting clicks through is the transparent-for-mouse attribute, which acceptsClicks reads
    // back.
    setAttribute(Qt::WA_TransparentForMouseEvents, !acceptsClicks);
}

bool PlayerLayerView::acceptsClicks() const {
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlayerLayerView::setFill(bool fill) {
    fill_ = fill;
    update();
}

void PlayerLayerView::setZoom(double zoom) {
    zoom_ = zoom;
    update();
}

void PlayerLayerView::setTint(const QColor& tint) {
    tint_ = tint;
    update();
}

void PlayerLayerView::takeFrame() {
    // The controller's picture is already converted and scaled: this only
    // shares it and repaints.
    frame_ = player_.currentFrame();
    update();
    emit frameShown();
}

void PlayerLayerView::paintEvent(QPaintEvent*) {
    if (frame_.isNull())
        return;
    QPainter painter(this);
    paintPicture(painter, QRectF(rect()), frame_, fill_, zoom_, tint_);
}

void paintPicture(QPainter& painter, const QRectF& target, const QImage& picture, bool fill, double zoom,
                  const QColor& tint) {
    if (picture.isNull() || target.isEmpty())
        return;
    const double scaleX = target.width() / picture.width();
    const double scaleY = target.height() / picture.height();
    // Fill takes the larger scale, so the picture covers the target; fit takes the smaller. For a
    // 1920 × 1080 picture in a 400 × 400 target, fit draws 400 × 225, while fill draws about 711 ×
    // 400, cropped by the clip rect.
    const double scale = (fill ? std::max(scaleX, scaleY) : std::min(scaleX, scaleY)) * zoom;
    const QSizeF drawn(picture.width() * scale, picture.height() * scale);
    QRectF placed(QPointF(), drawn);
    placed.moveCenter(target.center());

    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placed, picture);
    // Multiplying by white changes nothing, so the fill is skipped for the default tint.
    if (tint != QColor(Qt::white)) {
        // Multiplied over the drawn picture only, on the target itself: no
        // tinted copy of every frame is made on the main thread.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(placed.intersected(target), tint);
    }
    painter.restore();
}

} // namespace quillmark
