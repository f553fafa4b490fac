/*
 * Drives one shared ClipPlayerController for all clip views. A clip's id and file decide whether
 * play reloads the player or only moves its loop. motionID_ marks the current clip, while volume_
 * and volumeBeforeMute_ hold the clip level and the level an unmute returns to. Each change of
 * these emits changed, and so does each change the controller reports.
 */
#include "ui/player/ClipPlaybackSession.h"

#include <utility>

#include "ui/player/ClipPlayerController.h"
#include "ui/player/PlayerLevels.h"

namespace quillmark {
namespace {

// A level above this is sound an unmute can return to.
constexpr double audibleLevel = 0.001;

} // namespace

ClipPlaybackSession::ClipPlaybackSession(QObject* parent)
    : ClipPlaybackSession(std::make_unique<ClipPlayerController>(), parent) {}

ClipPlaybackSession::ClipPlaybackSession(std::unique_ptr<ClipPlayerController> controller, QObject* parent)
    : QObject(parent), controller_(controller.release()) {
    controller_->setParent(this);
    connect(controller_, &ClipPlayerController::changed, this, &ClipPlaybackSession::changed);
}

ClipPlaybackSession::~ClipPlaybackSession() = default;

bool ClipPlaybackSession::isPlaying(const Uuid& id) const {
    return motionID_ == id && controller_->isPlaying();
}

void ClipPlaybackSession::toggle(const Uuid& id, const std::filesystem::path& url, double start,
                                 double duration) {
    if (isPlaying(id)) {
        controller_->player().pause();
        controller_->setPlaying(false);
        return;
    }
    play(id, url, start, duration);
}

void ClipPlaybackSession::play(const Uuid& id, const std::filesystem::path& url, double start,
                               double duration) {
    // Same clip and same file: only the loop moves, with no load or seek, so playback goes on from
    // the current position. Any other clip gets a range load, which seeks to the new start;
    // QSize(0, 0) leaves the pictures at full size.
    if (loadedID_ == id && loadedURL_ == url) {
        setMotionID(id);
        controller_->setRange(start, duration);
    } else {
        setMotionID(id);
        controller_->load(url, start, duration, QSize(0, 0));
        loadedID_ = id;
        loadedURL_ = url;
    }
    controller_->setClipVolume(static_cast<float>(volume_));
    controller_->applyVolume();
    controller_->player().play();
    controller_->setPlaying(true);
}

void ClipPlaybackSession::updateRange(const Uuid& id, double start, double duration) {
    if (loadedID_ == id)
        controller_->setRange(start, duration);
}

void ClipPlaybackSession::stop() {
    controller_->player().pause();
    controller_->setPlaying(false);
    // Rewinds to the range start left in the controller by the last load or setRange.
    controller_->player().seek(controller_->startSeconds());
    loadedID_.reset();
    loadedURL_.reset();
    setMotionID(std::nullopt);
}

void ClipPlaybackSession::toggleMute() {
    // Muting leaves volumeBeforeMute_ alone. After setVolume(0.6), a toggle gives 0 and the next
    // toggle 0.6; with no recorded level above silence it returns to 1.
    if (volume_ > audibleLevel) {
        setVolumeField(0);
        controller_->setClipVolume(0);
        return;
    }
    const double level = clampedLevel(volumeBeforeMute_ > audibleLevel ? volumeBeforeMute_ : 1.0);
    if (level > audibleLevel)
        volumeBeforeMute_ = level;
    setVolumeField(level);
    controller_->setClipVolume(static_cast<float>(level));
}

void ClipPlaybackSession::setVolume(double level) {
    const double held = clampedLevel(level);
    if (held > audibleLevel)
        volumeBeforeMute_ = held;
    setVolumeField(held);
    controller_->setClipVolume(static_cast<float>(held));
}

void ClipPlaybackSession::setMotionID(std::optional<Uuid> id) {
    if (motionID_ == id)
        return;
    motionID_ = std::move(id);
    emit changed();
}

void ClipPlaybackSession::setVolumeField(double level) {
    if (volume_ == level)
        return;
    volume_ = level;
    emit changed();
}

} // namespace quillmark
