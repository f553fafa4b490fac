/*
 * Wraps a MediaBackend behind a loadSerial_ that each load renews through teardown, so backend
 * events, probe answers and failure sentences of a replaced load are dropped. Whole-file loads
 * track the playhead and duration on the 250-ms timer and, with the master gain, probe for an
 * audible track on the worker. Range loads use the timer only to loop back to their start. Work
 * that reads files runs on the PlayerWorker, and its results return to the main thread as queued
 * calls. Each result is checked against the serial or probe generation current when its job began.
 */
#include "ui/player/ClipPlayerController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QTimer>

#include "ingest/MasterOpenErrors.h"
#include "platform/system/UserDefaults.h"
#include "ui/player/AudibleTrack.h"
#include "ui/player/PlayerLevels.h"
#include "ui/player/PlayerWorker.h"
#include "ui/player/QtMediaBackend.h"

namespace quillmark {
namespace {

// The shortest loop setRange allows; a shorter, zero or negative duration becomes this.
constexpr double minimumRangeSeconds = 0.25;

// Durations that are infinite, not a number, zero or negative all read as 0, which marks a
// duration as unknown.
double finiteOrZero(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

} // namespace

ClipPlayerController::ClipPlayerController(QObject* parent)
    : ClipPlayerController(std::make_unique<QtMediaBackend>(), probeAudibleTrack,
                           MasterOpen::openFailureMessage, parent) {}

ClipPlayerController::ClipPlayerController(std::unique_ptr<MediaBackend> backend, AudioProbe probe,
                                           FailureWording wording, QObject* parent)
    : QObject(parent), backend_(std::move(backend)), probe_(std::move(probe)), wording_(std::move(wording)),
      worker_(std::make_unique<PlayerWorker>()), timer_(new QTimer(this)) {
    // The clip mute starts from the stored setting, while the clip volume starts at 1.
    isMuted_ = UserDefaults::standard().boolValue(mutedKey);
    transportAudio_ = MasterTransportAudio::load(UserDefaults::standard());
    timer_->setInterval(tickMilliseconds);
    connect(timer_, &QTimer::timeout, this, &ClipPlayerController::tick);
    connectBackend();
}

ClipPlayerController::~ClipPlayerController() {
    // The worker is joined before anything it might hand back to goes.
    jobsStop_.request_stop();
    worker_.reset();
    timer_->stop();
    // Empty events keep the backend from calling into this object while it is being destroyed.
    backend_->setEvents({});
    backend_->pause();
}

void ClipPlayerController::connectBackend() {
    MediaEvents events;
    // Status and failure events count only for the current whole-file load. Playing changes count
    // for either kind of load, and frames only need the current serial.
    events.itemStatus = [this](std::uint64_t serial, const MediaItemStatus& status) {
        if (serial == loadSerial_ && loadKind_ == LoadKind::wholeFile)
            handleItemStatus(status);
    };
    events.playing = [this](std::uint64_t serial, bool playing) {
        if (serial == loadSerial_ && loadKind_ != LoadKind::none)
            setPlaying(playing);
    };
    events.playbackFailed = [this](std::uint64_t serial) {
        if (serial == loadSerial_ && loadKind_ == LoadKind::wholeFile)
            setPlaying(false);
    };
    events.frame = [this](std::uint64_t serial, const QImage& frame) {
        if (serial != loadSerial_ || frame.isNull())
            return;
        frame_ = frame;
        emit frameChanged();
    };
    backend_->setEvents(std::move(events));
}

void ClipPlayerController::publish(bool changedAny) {
    if (changedAny)
        emit changed();
}

// The new stop_source gives later jobs a fresh token while the old one stays stopped, and the
// bumped generation and serial make every pending answer stale. isPlaying_ is cleared without a
// signal, so each load decides whether to emit.
void ClipPlayerController::teardown() {
    timer_->stop();
    jobsStop_.request_stop();
    jobsStop_ = std::stop_source();
    ++audioProbeGeneration_;
    ++loadSerial_;
    backend_->pause();
    isPlaying_ = false;
}

void ClipPlayerController::load(const std::filesystem::path& url, bool usesMasterTransportGain,
                                QSize maxResolution) {
    teardown();
    loadKind_ = LoadKind::wholeFile;
    cannotPreview_ = false;
    failureMessage_.clear();
    loadedURL_ = url;
    currentSeconds_ = 0;
    durationSeconds_ = 0;
    usesMasterTransportGain_ = usesMasterTransportGain;
    if (usesMasterTransportGain)
        transportAudio_ = MasterTransportAudio::load(UserDefaults::standard());
    forgetPictureOfAnotherFile(url);
    backend_->load(url, loadSerial_, maxResolution);
    applyVolume();
    if (usesMasterTransportGain)
        startAudioProbe(url);
    // A whole-file load always emits, since it has reset every field of the file.
    emit changed();
}

void ClipPlayerController::load(const std::filesystem::path& url, double start, double duration,
                                QSize maxResolution) {
    // Read before teardown clears it, because a range load emits changed only when it stopped a
    // playing load. loadedURL_, the duration, the failure fields and cannotPreview_ keep their old
    // values.
    const bool wasPlaying = isPlaying_;
    teardown();
    loadKind_ = LoadKind::range;
    usesMasterTransportGain_ = false;
    // A side of 1 or less counts as no limit: the QSize(0, 0) the clip session passes becomes an
    // empty QSize.
    const bool limited = maxResolution.width() > 1 && maxResolution.height() > 1;
    forgetPictureOfAnotherFile(url);
    backend_->load(url, loadSerial_, limited ? maxResolution : QSize());
    applyVolume();
    setRange(start, duration);
    // The seek uses the values setRange just settled, so a start of -2 seeks to 0.
    backend_->seek(startSeconds_);
    if (wasPlaying)
        emit changed();
}

void ClipPlayerController::forgetPictureOfAnotherFile(const std::filesystem::path& url) {
    // Another stretch of the same file keeps its picture until the next
    // frame comes, so the view does not flash empty; another file's picture
    // must not stand for this one.
    if (url == pictureFile_)
        return;
    pictureFile_ = url;
    if (frame_.isNull())
        return;
    frame_ = QImage();
    emit frameChanged();
}

void ClipPlayerController::setRange(double start, double duration) {
    // Example: start -1 with duration 0.1 gives the loop 0 to 0.25, and start 12 with duration 3
    // gives 12 to 15. A duration that is not finite also gives 0.25.
    const double from = std::isfinite(start) && start >= 0 ? start : 0.0;
    const double length =
        std::isfinite(duration) ? std::max(duration, minimumRangeSeconds) : minimumRangeSeconds;
    startSeconds_ = from;
    endSeconds_ = from + length;
}

void ClipPlayerController::togglePlayback() {
    if (isPlaying_) {
        backend_->pause();
        setPlaying(false);
    } else {
        applyVolume();
        backend_->play();
        setPlaying(true);
    }
}

void ClipPlayerController::seek(double seconds) {
    // Example: with a known duration of 90, seek(120) goes to 90 and seek(-5) to 0; while the
    // duration is still 0 there is no upper bound.
    double target = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    if (durationSeconds_ > 0)
        target = std::min(target, durationSeconds_);
    backend_->seek(target);
    // The playhead follows a jump at once, not only at the next tick.
    if (loadKind_ == LoadKind::wholeFile && currentSeconds_ != target) {
        currentSeconds_ = target;
        emit changed();
    }
}

void ClipPlayerController::setPlaying(bool playing) {
    // The playhead and the loop only move while playing, so the timer only
    // runs then; a pause reads the playhead where it stopped.
    if (playing && loadKind_ != LoadKind::none)
        timer_->start();
    else if (timer_->isActive()) {
        timer_->stop();
        // A final tick publishes the position where playback stopped; for a range load that
        // stopped past the end, it sends playback back to the start.
        tick();
    }
    // The timer is handled before this check, so a repeated setPlaying(true) starts the timer
    // again.
    if (isPlaying_ == playing)
        return;
    isPlaying_ = playing;
    emit changed();
}

void ClipPlayerController::setTransportLevel(float level) {
    // hasAudibleTrack is optional and only a known false blocks the change, so a level can be set
    // while the probe is still running or gave no answer.
    if (!usesMasterTransportGain_ || transportAudio_.hasAudibleTrack == false)
        return;
    transportAudio_ = withTransportLevel(transportAudio_, level);
    UserDefaults defaults = UserDefaults::standard();
    transportAudio_.save(defaults);
    applyVolume();
    emit changed();
}

void ClipPlayerController::setTransportMuted(bool muted) {
    if (!usesMasterTransportGain_ || transportAudio_.hasAudibleTrack == false ||
        transportAudio_.muted == muted)
        return;
    transportAudio_.muted = muted;
    UserDefaults defaults = UserDefaults::standard();
    transportAudio_.save(defaults);
    applyVolume();
    emit changed();
}

void ClipPlayerController::setClipVolume(float level) {
    clipVolume_ = clampedLevel(level);
    // Only a change of mute is published; a new level that stays above silence changes no
    // published field.
    const bool muted = clipVolume_ <= silentLevel;
    const bool mutedChanged = muted != isMuted_;
    isMuted_ = muted;
    applyVolume();
    publish(mutedChanged);
}

void ClipPlayerController::applyVolume() {
    const float level = effectiveLevel(usesMasterTransportGain_, transportAudio_, isMuted_, clipVolume_);
    // The backend is muted as well as given the level, so a level at or below silentLevel gives no
    // sound at all.
    backend_->setMuted(level <= silentLevel);
    backend_->setVolume(level);
}

void ClipPlayerController::tick() {
    const double position = backend_->positionSeconds();
    // A range load publishes nothing. Playback at or past endSeconds_ jumps back to startSeconds_,
    // so a 10 to 15 loop can overshoot 15 by up to one tick.
    if (loadKind_ == LoadKind::range) {
        if (std::isfinite(position) && position >= endSeconds_)
            backend_->seek(startSeconds_);
        return;
    }
    if (loadKind_ != LoadKind::wholeFile)
        return;
    bool changedAny = false;
    // A position that is not finite or not above 0 reads as 0.
    const double playhead = std::isfinite(position) && position > 0 ? position : 0.0;
    if (playhead != currentSeconds_) {
        currentSeconds_ = playhead;
        changedAny = true;
    }
    // The backend is asked for the duration only while it is still unknown, for when the ready
    // status carried none.
    if (durationSeconds_ <= 0) {
        const double duration = finiteOrZero(backend_->durationSeconds());
        if (duration > 0) {
            durationSeconds_ = duration;
            changedAny = true;
        }
    }
    publish(changedAny);
}

void ClipPlayerController::startAudioProbe(const std::filesystem::path& url) {
    // Each probe takes a new generation, so applyAudioProbe ignores answers from earlier probes.
    const std::int64_t generation = ++audioProbeGeneration_;
    worker_->submit(
        [this, url, generation, probe = probe_](std::stop_token stop) {
            std::optional<bool> answer;
            try {
                answer = probe(url, stop);
            } catch (const std::exception& error) {
                if (stop.stop_requested())
                    return;
                // The file cannot be opened at all. The player does not
                // always say so itself (a file cut short can leave it
                // loading for good), so the probe's finding stands for it.
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, text = std::string(error.what())] {
                        // The finding is dropped when a newer probe has started, when a failure is
                        // already shown, or when a known duration shows the player did open the
                        // file.
                        if (generation != audioProbeGeneration_ || cannotPreview_ || durationSeconds_ > 0)
                            return;
                        handleItemStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{true, text}});
                    },
                    Qt::QueuedConnection);
                return;
            }
            if (stop.stop_requested())
                return;
            // Queued to the main thread; a controller that goes first joins
            // this worker before it does, and drops what is still queued.
            QMetaObject::invokeMethod(
                this, [this, answer, generation] { applyAudioProbe(answer, generation); },
                Qt::QueuedConnection);
        },
        jobsStop_.get_token());
}

void ClipPlayerController::applyAudioProbe(std::optional<bool> answer, std::int64_t generation) {
    // An answer whose generation matches is still dropped when the current load has no master
    // gain.
    if (generation != audioProbeGeneration_ || !usesMasterTransportGain_)
        return;
    // A nullopt answer leaves the track unknown, which setTransportLevel still lets through.
    transportAudio_.hasAudibleTrack = answer;
    applyVolume();
    emit changed();
}

void ClipPlayerController::handleItemStatus(const MediaItemStatus& status) {
    switch (status.kind) {
    case MediaItemStatus::Kind::unknown:
        return;
    case MediaItemStatus::Kind::ready: {
        const double duration = finiteOrZero(status.durationSeconds);
        // Example: a ready status of 90 s after one of 90 s changes nothing and emits nothing; one
        // with no usable duration keeps the old value.
        const bool changedAny = duration > 0 && duration != durationSeconds_;
        if (duration > 0)
            durationSeconds_ = duration;
        applyVolume();
        publish(changedAny);
        return;
    }
    case MediaItemStatus::Kind::failed:
        // A failure ends playback without the final tick setPlaying would run, and emits even when
        // no sentence follows.
        cannotPreview_ = true;
        isPlaying_ = false;
        timer_->stop();
        if (status.failure)
            handleFailure(*status.failure);
        emit changed();
        return;
    }
}

void ClipPlayerController::handleFailure(const MediaFailure& failure) {
    // With no loaded whole file there is no file to word a sentence for, and failureMessage_ stays
    // as it was.
    if (!loadedURL_)
        return;
    if (!failure.cannotOpen) {
        failureMessage_ = failure.description;
        return;
    }
    // The sentence reads the head of the file, so it is found on the worker.
    const std::uint64_t serial = loadSerial_;
    worker_->submit(
        [this, url = *loadedURL_, serial, wording = wording_](std::stop_token stop) {
            std::string sentence = wording(url);
            if (stop.stop_requested())
                return;
            QMetaObject::invokeMethod(
                this,
                [this, serial, sentence = std::move(sentence)] {
                    // Also dropped when the failure has been cleared or this sentence is already
                    // shown, so no needless changed is emitted.
                    if (serial != loadSerial_ || !cannotPreview_ || failureMessage_ == sentence)
                        return;
                    failureMessage_ = sentence;
                    emit changed();
                },
                Qt::QueuedConnection);
        },
        jobsStop_.get_token());
}

} // namespace quillmark
