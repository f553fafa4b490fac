#pragma once

// The one player wrapper of the clip previews: one media player that loops a
// stretch of a file, with the clip volume and the studio's preview mute.

#include <filesystem>

#include <QObject>
#include <QSize>

class QAudioOutput;
class QMediaPlayer;

namespace quillmark {

class ClipPlayerController : public QObject {
    Q_OBJECT

  public:
    // The user-defaults key of the preview mute.
    static constexpr const char* mutedKey = "quillmark.clipPreviewMuted";

    // A new controller with a new player, not playing.
    explicit ClipPlayerController(QObject* parent = nullptr);
    ~ClipPlayerController() override;

    QMediaPlayer& player() { return *player_; }

    // Set by the controller's users when they start or stop playback.
    bool isPlaying = false;
    bool isMuted = false;
    double clipVolume = 1.0;

    // Replaces the current file with `url`, looping [start, start + duration]
    // (start at least 0, duration at least 0.25 s): seeks to the start and
    // jumps back there whenever playback reaches the end. Does not play.
    // `maxResolution` is a hint for the decode size; the player here decodes
    // at the file's own size.
    void load(const std::filesystem::path& url, double start, double duration, QSize maxResolution = {});
    // Silence while muted, else the clip volume.
    void applyVolume();

    double loopStartSeconds() const { return loopStart_; }
    double loopEndSeconds() const { return loopEnd_; }

  private:
    void wrapAround(qint64 positionMilliseconds);

    QMediaPlayer* player_;
    QAudioOutput* audio_;
    double loopStart_ = 0;
    double loopEnd_ = 0;
    bool loaded_ = false;
};

} // namespace quillmark
