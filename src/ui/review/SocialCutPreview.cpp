/*
 * Shows one social version's live stretch of a source file in a phone-shaped player view, tinted
 * and zoomed from the version's look and framing. The constructor, setInputs and reload feed the
 * controller, and reload reports firstCaptionSeconds to onTime and plays when live. setLive,
 * hideEvent and the destructor drive the play and stop pair, which keeps the player and the
 * controller's playing flag in step.
 */
#include "ui/review/SocialCutPreview.h"

#include <algorithm>

#include <QColor>

#include "social/SocialViewRules.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/PlayerLayerView.h"

namespace quillmark {
namespace {
// Portrait 9:16 size passed with every load.
const QSize previewResolution(720, 1280);
} // namespace

SocialCutPreview::SocialCutPreview(std::filesystem::path url, const SocialVersion& version, bool isLive,
                                   std::function<void(double)> onTime, QWidget* parent)
    : QWidget(parent), url_(std::move(url)), version_(version), isLive_(isLive), onTime_(std::move(onTime)),
      controller_(new ClipPlayerController(this)),
      view_(new PlayerLayerView(*controller_, true, true, this)) {
    // The tint and zoom need no loaded clip, so they are set before reload loads and may start
    // playing.
    applyLook();
    reload();
}

SocialCutPreview::~SocialCutPreview() {
    stop();
}

void SocialCutPreview::setInputs(const std::filesystem::path& url, const SocialVersion& version) {
    version_ = version;
    applyLook();
    if (url != url_) {
        url_ = url;
        reload();
    }
}

void SocialCutPreview::setLive(bool live) {
    // A repeated value returns early, so a playing clip is not restarted.
    if (live == isLive_)
        return;
    isLive_ = live;
    if (live)
        play();
    else
        stop();
}

void SocialCutPreview::reload() {
    const LiveStretch stretch = liveStretch(version_);
    controller_->load(url_, stretch.start, stretch.duration, previewResolution);
    if (onTime_)
        onTime_(firstCaptionSeconds);
    if (isLive_)
        play();
}

void SocialCutPreview::play() {
    controller_->applyVolume();
    controller_->player().play();
    controller_->setPlaying(true);
}

void SocialCutPreview::stop() {
    controller_->player().pause();
    controller_->setPlaying(false);
}

void SocialCutPreview::applyLook() {
    const LookTint tint = lookTint(version_.look);
    view_->setTint(QColor::fromRgbF(tint.red, tint.green, tint.blue));
    view_->setZoom(framingScale(version_.framing));
}

void SocialCutPreview::resizeEvent(QResizeEvent*) {
    view_->setGeometry(rect());
}

void SocialCutPreview::hideEvent(QHideEvent*) {
    stop();
}

} // namespace quillmark
