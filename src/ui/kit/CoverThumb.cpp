/*
 * Paints the cover and drives its loading. setPath and showEvent both lead into load, which
 * records the requested path and hands a worker job to task_. The completion callback stores the
 * picture, repaints and emits loaded. paintEvent clips to the rounded square, then either fills it
 * with the track colour or draws the picture centred and scaled to cover it.
 */
#include "ui/kit/CoverThumb.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "stills/pictures/ThumbnailCache.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {
// Radius in both directions of the rounded clip path that paintEvent sets.
constexpr double cornerRadius = 4;
} // namespace

CoverThumb::CoverThumb(std::optional<std::string> path, QWidget* parent)
    : QWidget(parent), path_(std::move(path)) {
    setFixedSize(side, side);
    // Mouse events pass through to the widget underneath, so the cover never takes a click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CoverThumb::setPath(std::optional<std::string> path) {
    // An equal path, including two nullopt paths, returns early, so no reload starts and the
    // current picture stays.
    if (path == path_)
        return;
    path_ = std::move(path);
    // A hidden cover only records the path; showEvent sees that it differs from requested_ and
    // loads then.
    if (isVisible())
        load();
}

void CoverThumb::showEvent(QShowEvent* event) {
    // An empty requested_ means no load has started yet; otherwise a cover shown again with the
    // same path keeps its picture without a new load.
    if (!requested_ || *requested_ != path_)
        load();
    QWidget::showEvent(event);
}

void CoverThumb::load() {
    // Recorded before the task starts, so a show during the load finds the path already requested
    // and starts no second load.
    requested_ = path_;
    // The init-capture copies path_, so later setPath calls do not change the path this worker
    // uses; the ticket's stop token goes to loadThumbnail.
    task_.start([path = path_](
                    const TaskTicket& ticket) { return loadThumbnail(path, maxPixel, ticket.stopToken()); },
                [this](std::optional<QImage> picture) {
                    // image_ is replaced only here, which is why the old picture stays on screen
                    // until the new load ends; a nullopt result shows the track fill.
                    image_ = std::move(picture);
                    update();
                    emit loaded();
                });
}

void CoverThumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    if (!image_ || image_->isNull()) {
        painter.fillRect(rect(), StudioPalette::track());
        return;
    }
    // Fill the square with the aspect kept: the longer side runs past the
    // square and is cut evenly at both ends.
    const QSizeF picture = image_->size();
    // Example: a 160×90 picture in the 44×44 square gives scale max(0.275, 0.489) = 0.489, drawn
    // 78.2×44, x offset −17.1, so about 17 points are cut from each side.
    const double scale = std::max(width() / picture.width(), height() / picture.height());
    const QSizeF drawn = picture * scale;
    const QRectF target((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(),
                        drawn.height());
    painter.drawImage(target, *image_);
}

void CoverThumb::changeEvent(QEvent* event) {
    // Repaints so the track colour follows a new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quillmark
