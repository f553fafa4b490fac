#include "ui/player/ClipPlayerController.h"

#include <algorithm>
#include <cmath>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include "platform/system/UserDefaults.h"

namespace quillmark {
namespace {

constexpr double minimumLoopSeconds = 0.25;
constexpr double silentVolume = 0.0001;

qint64 milliseconds(double seconds) {
    return static_cast<qint64>(std::llround(seconds * 1000.0));
}

} // namespace

ClipPlayerController::ClipPlayerController(QObject* parent)
    : QObject(parent), player_(new QMediaPlayer(this)), audio_(new QAudioOutput(this)) {
    player_->setAudioOutput(audio_);
    isMuted = UserDefaults::standard().boolValue(mutedKey);
    // The player reports its position as it plays; passing the end of the
    // stretch sends it back to the start, so the stretch loops.
    connect(player_, &QMediaPlayer::positionChanged, this, &ClipPlayerController::wrapAround);
}

ClipPlayerController::~ClipPlayerController() {
    player_->stop();
}

void ClipPlayerController::load(const std::filesystem::path& url, double start, double duration, QSize) {
    player_->stop();
    loaded_ = false;
    loopStart_ = std::max(start, 0.0);
    loopEnd_ = loopStart_ + std::max(duration, minimumLoopSeconds);
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(url.string())));
    applyVolume();
    loaded_ = true;
    player_->setPosition(milliseconds(loopStart_));
}

void ClipPlayerController::applyVolume() {
    const double volume = isMuted ? 0.0 : clipVolume;
    audio_->setVolume(static_cast<float>(volume));
    audio_->setMuted(volume <= silentVolume);
}

void ClipPlayerController::wrapAround(qint64 positionMilliseconds) {
    if (loaded_ && positionMilliseconds >= milliseconds(loopEnd_))
        player_->setPosition(milliseconds(loopStart_));
}

} // namespace quillmark
