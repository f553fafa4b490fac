/*
 * Shows one still's picture, asked of the master session's loadThumbnail with a stop token and a
 * serial so that only the newest request's answer lands. setStill starts a load only when the load
 * key changes and the view is visible; showEvent starts one for a key that has not landed yet,
 * while hideEvent and the destructor stop the running one. land keeps the result or marks the
 * failure, asks for new geometry when the aspect changed and emits loaded. updateSpinner runs the
 * 80 ms timer only while a load runs with no picture shown, and paintEvent draws the picture, the
 * "photo" mark or the spinner inside pictureRect.
 */
#include "ui/review/StillThumbnail.h"

#include <cmath>
#include <utility>

#include <QEvent>
#include <QPainter>
#include <QPointer>

#include "app/AppState.h"
#include "app/master/MasterSession.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/review/StillThumbnailRules.h"

namespace quillmark {

namespace {
// The spinner has twelve ticks and turns one tick per timer step; the sizes are in pixels.
constexpr int spinnerSteps = 12;
constexpr double spinnerDiameter = 18;
constexpr double photoMarkSide = 28;
} // namespace

// Height-for-width lets layouts ask heightForWidth, so the view's height follows the picture's
// aspect.
StillThumbnail::StillThumbnail(AppState& model, QWidget* parent) : QWidget(parent), model_(model) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    spinTimer_.setInterval(80);
    // The timer only advances the step, wrapping after twelve; updateSpinner decides when it runs.
    connect(&spinTimer_, &QTimer::timeout, this, [this] {
        spinStep_ = (spinStep_ + 1) % spinnerSteps;
        update();
    });
}

// Stopping the load keeps a deleted view from holding a worker; the callback's QPointer also turns
// away a late answer.
StillThumbnail::~StillThumbnail() {
    stopLoad();
}

// The still and path are kept even when the key is the same, so a later reload uses the newest
// inputs.
void StillThumbnail::setStill(const CandidateFrame& still, const std::optional<std::string>& versionPath) {
    std::string key = stillThumbnailLoadKey(still, versionPath);
    still_ = still;
    versionPath_ = versionPath;
    if (key == key_)
        return;
    key_ = std::move(key);
    // Clearing the landed key lets showEvent load the new key when a hidden view is shown again.
    landedKey_.clear();
    if (isVisible())
        startLoad();
}

void StillThumbnail::startLoad() {
    // At most one load runs, and nothing starts before a still is set.
    stopLoad();
    if (!still_)
        return;
    failed_ = false;
    loading_ = Load{++serial_, std::stop_source()};
    // For example, 300 shown pixels at a ratio of 2.0 ask for 600; a view under 2 pixels wide asks
    // for the card size.
    requestedWidth_ = stillThumbnailLoadWidth(width(), devicePixelRatioF());
    const std::uint64_t serial = loading_->serial;
    model_.master().loadThumbnail(
        *still_, versionPath_, requestedWidth_, loading_->stop.get_token(),
        [view = QPointer<StillThumbnail>(this), serial](std::optional<QImage> picture) {
            if (view)
                view->land(serial, std::move(picture));
        });
    updateSpinner();
}

void StillThumbnail::stopLoad() {
    if (!loading_)
        return;
    loading_->stop.request_stop();
    loading_.reset();
    updateSpinner();
}

void StillThumbnail::land(std::uint64_t serial, std::optional<QImage> picture) {
    // The session never answers a stopped load; the serial also turns away
    // an answer that would outrun a newer request.
    if (!loading_ || loading_->serial != serial)
        return;
    loading_.reset();
    landedKey_ = key_;
    // A failed load falls back to 16:9, so a 4:3 picture replaced by none counts as a change of
    // shape.
    const bool shapeChanged = stillThumbnailAspect(picture ? std::optional(picture->size()) : std::nullopt) !=
                              stillThumbnailAspect(image_ ? std::optional(image_->size()) : std::nullopt);
    failed_ = !picture.has_value();
    // A failed reload keeps no stale picture of another still.
    image_ = std::move(picture);
    updateSpinner();
    if (shapeChanged)
        updateGeometry();
    update();
    emit loaded();
}

void StillThumbnail::updateSpinner() {
    // The picture already shown during a reload hides the spinner; it spins only over the empty
    // placeholder.
    const bool spinning = loading_ && !image_ && isVisible();
    if (spinning && !spinTimer_.isActive())
        spinTimer_.start();
    else if (!spinning)
        spinTimer_.stop();
    update();
}

int StillThumbnail::heightForWidth(int width) const {
    const double aspect = stillThumbnailAspect(image_ ? std::optional(image_->size()) : std::nullopt);
    // For example, with no picture a width of 320 gives 320 / (16/9) = 180.
    return int(std::lround(width / aspect));
}

QSize StillThumbnail::sizeHint() const {
    return {320, heightForWidth(320)};
}

QRectF StillThumbnail::pictureRect() const {
    const double aspect = stillThumbnailAspect(image_ ? std::optional(image_->size()) : std::nullopt);
    double drawnWidth = width();
    double drawnHeight = drawnWidth / aspect;
    // A view too short for the aspect fits by height: 320×100 at 16:9 draws about 178×100, centred
    // about 71 pixels in.
    if (drawnHeight > height()) {
        drawnHeight = height();
        drawnWidth = drawnHeight * aspect;
    }
    return {(width() - drawnWidth) / 2, (height() - drawnHeight) / 2, drawnWidth, drawnHeight};
}

void StillThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = pictureRect();
    painter.setClipRect(box);
    if (image_ && !image_->isNull()) {
        painter.drawImage(box, *image_);
        return;
    }
    painter.fillRect(box, StudioPalette::track());
    if (failed_) {
        const QRectF mark(box.center().x() - photoMarkSide / 2, box.center().y() - photoMarkSide / 2,
                          photoMarkSide, photoMarkSide);
        drawStudioSymbol(painter, "photo", mark, StudioPalette::muted(), 1.4);
        return;
    }
    if (!loading_)
        return;
    // Twelve ticks fading behind the leading one, turning a step at a time.
    painter.translate(box.center());
    for (int tick = 0; tick < spinnerSteps; ++tick) {
        QColor color = StudioPalette::accent();
        // Age 0 is the leading tick at full alpha; age 11 fades to 1 − 11/12 × 0.85, about 0.22.
        const int age = (spinStep_ - tick + spinnerSteps) % spinnerSteps;
        color.setAlphaF(1.0 - age / double(spinnerSteps) * 0.85);
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(tick * 360.0 / spinnerSteps);
        // Each tick runs from radius 9 inward to radius 4.5.
        painter.drawLine(QPointF(0, -spinnerDiameter / 2), QPointF(0, -spinnerDiameter / 4));
        painter.restore();
    }
}

void StillThumbnail::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A load stopped by a hide, or a key set while hidden, starts again here.
    if (!loading_ && landedKey_ != key_)
        startLoad();
    updateSpinner();
}

void StillThumbnail::hideEvent(QHideEvent* event) {
    // A hidden picture is not worth a worker; it loads again when shown.
    stopLoad();
    QWidget::hideEvent(event);
}

void StillThumbnail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A picture cut to a narrower width than now shown is asked for again,
    // at the new width; the smaller one stays until it lands.
    const int needed = stillThumbnailLoadWidth(width(), devicePixelRatioF());
    // A picture narrower than the width it was asked at is left alone, and a reload needs more
    // than a quarter more width: asked at 640, it reloads only above 800.
    if (image_ && !loading_ && isVisible() && image_->width() >= requestedWidth_ &&
        needed > requestedWidth_ + requestedWidth_ / 4)
        startLoad();
}

void StillThumbnail::changeEvent(QEvent* event) {
    // The placeholder fill, mark and spinner read their colours from StudioPalette while painting,
    // so a repaint picks up the new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quillmark
