/*
 * Shows the screen of a version: a poster still or a live picture, under a caption layer. Nothing
 * loads before the first show; showEvent sets the headline caption, starts the poster load and
 * builds the live picture if called for. After that, setInputs reloads the poster only when its
 * key changes, and updatePicture creates, refreshes or removes the live picture. The loader runs
 * through posterTask_; its result, or a failure, lands in poster_, triggers a repaint and emits
 * posterLoaded. paintEvent draws the poster only when no live picture covers it.
 */
#include "ui/review/PhonePreview.h"

#include <QPainter>

#include "social/SocialViewRules.h"
#include "social/VersionCaptions.h"
#include "stills/pictures/ThumbnailCache.h"
#include "ui/kit/StudioPalette.h"
#include "ui/player/PlayerLayerView.h"
#include "ui/review/CaptionOverlay.h"
#include "ui/review/SocialCutPreview.h"

namespace quillmark {

PosterLoader thumbnailPosterLoader() {
    return [](const std::string& path, int maxPixel, std::stop_token stop) {
        return loadThumbnail(std::optional<std::string>(path), maxPixel, std::move(stop));
    };
}

PhonePreview::PhonePreview(Inputs inputs, PosterLoader loader, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), loader_(std::move(loader)),
      captionLayer_(new CaptionOverlay(this)) {
    setMinimumSize(40, 70);
}

const QString& PhonePreview::caption() const {
    return captionLayer_->caption();
}

void PhonePreview::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    // Keeps the current caption text but restyles it with the new version's caption style and
    // font.
    captionLayer_->setCaption(captionLayer_->caption(), inputs_.version.captionStyle,
                              inputs_.version.captionFont);
    // Before the first show nothing is loaded, and showEvent loads the poster instead. loadedKey_
    // starts as none, so the first load never compares equal.
    if (shown_ && loadedKey_ != posterKey())
        loadPoster();
    updatePicture();
    update();
}

void PhonePreview::updateCaption(double seconds) {
    showCaption(captionLine(inputs_.version, inputs_.transcript, seconds));
}

void PhonePreview::showCaption(const std::string& text) {
    captionLayer_->setCaption(QString::fromStdString(text), inputs_.version.captionStyle,
                              inputs_.version.captionFont);
}

std::string PhonePreview::posterKey() const {
    // A non-empty posterPath overrides the version's own poster.
    return inputs_.posterPath.empty() ? inputs_.version.posterPath : inputs_.posterPath;
}

void PhonePreview::showEvent(QShowEvent*) {
    // Showing the widget again after it was hidden does not reload anything or reset the caption.
    if (shown_)
        return;
    shown_ = true;
    // The headline first; a live picture that loads next replaces it with
    // the line at 0.2 s.
    showCaption(headlineCaption(inputs_.version, inputs_.transcript));
    loadPoster();
    updatePicture();
}

void PhonePreview::loadPoster() {
    const std::string key = posterKey();
    loadedKey_ = key;
    // Starting the next load cancels the one before, and a cancelled load's
    // picture never arrives here, so a stale poster cannot replace a newer one.
    posterTask_.start([loader = loader_, key](
                          const TaskTicket& ticket) { return loader(key, posterPixels, ticket.stopToken()); },
                      [this](std::optional<QImage> picture) {
                          poster_ = std::move(picture);
                          update();
                          emit posterLoaded();
                      },
                      [this](std::exception_ptr) {
                          poster_.reset();
                          update();
                          emit posterLoaded();
                      });
}

void PhonePreview::updatePicture() {
    // All three conditions are needed: isLive with no sourceURL still shows the poster.
    const bool live = inputs_.isLive && inputs_.allowLiveVideo && inputs_.sourceURL.has_value();
    if (!live) {
        if (cutPreview_) {
            cutPreview_->hide(); // pauses its player
            cutPreview_->deleteLater();
            cutPreview_ = nullptr;
        }
        return;
    }
    if (cutPreview_) {
        cutPreview_->setInputs(*inputs_.sourceURL, inputs_.version);
        return;
    }
    // Each live period gets its own live picture and so its own player.
    cutPreview_ = new SocialCutPreview(
        *inputs_.sourceURL, inputs_.version, true, [this](double seconds) { updateCaption(seconds); }, this);
    cutPreview_->setGeometry(rect());
    cutPreview_->show();
    // The caption layer is raised so that it stays above the newly created live picture.
    captionLayer_->raise();
}

void PhonePreview::resizeEvent(QResizeEvent*) {
    captionLayer_->setGeometry(rect());
    if (cutPreview_)
        cutPreview_->setGeometry(rect());
}

void PhonePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::phoneScreen());
    // While a live picture exists the poster is skipped, and a missing or null poster leaves only
    // the screen fill.
    if (cutPreview_ || !poster_ || poster_->isNull())
        return;
    const LookTint tint = lookTint(inputs_.version.look);
    paintPicture(painter, QRectF(rect()), *poster_, true, framingScale(inputs_.version.framing),
                 QColor::fromRgbF(tint.red, tint.green, tint.blue));
}

} // namespace quillmark
