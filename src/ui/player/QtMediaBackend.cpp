#include "ui/player/QtMediaBackend.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "ui/player/PlayerFrames.h"
#include "ui/player/PlayerWorker.h"

namespace quillmark {

// Shared by the backend and the sink's frame handler, which the player may
// call on its own thread and which can outlive the backend by one frame.
struct FramePipe {
    std::mutex mutex;
    QtMediaBackend* receiver = nullptr; // guarded; none once the backend goes
    std::function<void(std::uint64_t, const QImage&)> deliver;
    std::atomic<std::uint64_t> serial = 0;
    QSize maxPicture; // guarded
    // Declared last: joined before the rest goes.
    PlayerWorker worker{true};

    void take(const QVideoFrame& frame) {
        if (!frame.isValid())
            return;
        const std::uint64_t stamp = serial.load();
        worker.submit([this, frame, stamp](std::stop_token stop) {
            QSize limit;
            {
                std::scoped_lock lock(mutex);
                limit = maxPicture;
            }
            QImage picture = fittedPicture(frame.toImage(), limit);
            if (stop.stop_requested() || picture.isNull())
                return;
            std::scoped_lock lock(mutex);
            if (receiver == nullptr)
                return;
            // Posted while the backend is known alive; its queued calls go with it.
            QMetaObject::invokeMethod(
                receiver,
                [this, stamp, picture = std::move(picture)] {
                    if (deliver)
                        deliver(stamp, picture);
                },
                Qt::QueuedConnection);
        });
    }
};

QtMediaBackend::QtMediaBackend(QObject* parent)
    : QObject(parent), player_(new QMediaPlayer(this)), audio_(new QAudioOutput(this)),
      sink_(new QVideoSink(this)), frames_(std::make_shared<FramePipe>()) {
    player_->setAudioOutput(audio_);
    player_->setVideoSink(sink_);
    frames_->receiver = this;
    // Direct: the frame is only handed to the pipe's worker, on whichever
    // thread the sink delivers it (the main thread with GStreamer under Qt
    // 6.4), so converting and scaling never run there.
    connect(
        sink_, &QVideoSink::videoFrameChanged, sink_,
        [pipe = frames_](const QVideoFrame& frame) { pipe->take(frame); }, Qt::DirectConnection);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (events_.playing)
            events_.playing(serial_, state == QMediaPlayer::PlayingState);
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
            if (!ready_ && !failed_) {
                ready_ = true;
                // A stopped player shows nothing; pausing it decodes the
                // first picture, so a loaded file shows where it stands.
                if (player_->playbackState() == QMediaPlayer::StoppedState)
                    player_->pause();
                reportReady();
            }
            return;
        case QMediaPlayer::InvalidMedia:
            if (!failed_ && !ready_) {
                failed_ = true;
                if (events_.itemStatus)
                    events_.itemStatus(serial_, {MediaItemStatus::Kind::failed, 0, std::nullopt});
            }
            return;
        default:
            return;
        }
    });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64) {
        if (ready_)
            reportReady();
    });
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
                if (error == QMediaPlayer::NoError)
                    return;
                // An error midway also stops playback; the item fails either
                // way, as a file that can no longer be read cannot be previewed.
                if (ready_ && events_.playbackFailed)
                    events_.playbackFailed(serial_);
                failed_ = true;
                // Format and resource errors are the player's "cannot open": the file
                // is not there, not readable, or not a format it decodes.
                const bool cannotOpen =
                    error == QMediaPlayer::FormatError || error == QMediaPlayer::ResourceError;
                if (events_.itemStatus)
                    events_.itemStatus(serial_, {MediaItemStatus::Kind::failed, 0,
                                                 MediaFailure{cannotOpen, text.toStdString()}});
            });
}

QtMediaBackend::~QtMediaBackend() {
    events_ = {};
    {
        std::scoped_lock lock(frames_->mutex);
        frames_->receiver = nullptr;
        frames_->deliver = nullptr;
    }
    player_->stop();
    disconnect(sink_, nullptr, nullptr, nullptr);
}

void QtMediaBackend::setEvents(MediaEvents events) {
    events_ = std::move(events);
    std::scoped_lock lock(frames_->mutex);
    frames_->deliver = events_.frame;
}

void QtMediaBackend::load(const std::filesystem::path& file, std::uint64_t serial, QSize maxPicture) {
    serial_ = serial;
    ready_ = false;
    failed_ = false;
    {
        std::scoped_lock lock(frames_->mutex);
        frames_->maxPicture = maxPicture;
    }
    frames_->serial = serial;
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void QtMediaBackend::reportReady() {
    if (events_.itemStatus)
        events_.itemStatus(serial_, {MediaItemStatus::Kind::ready, durationSeconds(), std::nullopt});
}

void QtMediaBackend::play() {
    player_->play();
}

void QtMediaBackend::pause() {
    player_->pause();
}

bool QtMediaBackend::isPlaying() const {
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

void QtMediaBackend::seek(double seconds) {
    player_->setPosition(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

double QtMediaBackend::positionSeconds() const {
    return static_cast<double>(player_->position()) / 1000.0;
}

double QtMediaBackend::durationSeconds() const {
    return static_cast<double>(player_->duration()) / 1000.0;
}

void QtMediaBackend::setVolume(float level) {
    audio_->setVolume(level);
}

void QtMediaBackend::setMuted(bool muted) {
    audio_->setMuted(muted);
}

float QtMediaBackend::volume() const {
    return audio_->volume();
}

bool QtMediaBackend::isMuted() const {
    return audio_->isMuted();
}

} // namespace quillmark
