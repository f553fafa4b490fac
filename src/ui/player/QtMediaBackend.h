#pragma once

// The desktop's media player behind MediaBackend: a QMediaPlayer with its
// audio output and one video sink. Pictures are converted and scaled on a
// worker of their own that drops what it has not started while busy, so the
// main thread only receives finished pictures.

#include <cstdint>
#include <memory>

#include <QObject>

#include "ui/player/MediaBackend.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

namespace quillmark {

struct FramePipe;

class QtMediaBackend : public QObject, public MediaBackend {
    Q_OBJECT

  public:
    explicit QtMediaBackend(QObject* parent = nullptr);
    ~QtMediaBackend() override;

    void setEvents(MediaEvents events) override;
    void load(const std::filesystem::path& file, std::uint64_t serial, QSize maxPicture) override;
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    void seek(double seconds) override;
    double positionSeconds() const override;
    double durationSeconds() const override;
    void setVolume(float level) override;
    void setMuted(bool muted) override;
    float volume() const override;
    bool isMuted() const override;

  private:
    void reportReady();

    MediaEvents events_;
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QVideoSink* sink_;
    std::shared_ptr<FramePipe> frames_;
    std::uint64_t serial_ = 0;
    bool ready_ = false;
    bool failed_ = false;
};

} // namespace quillmark
