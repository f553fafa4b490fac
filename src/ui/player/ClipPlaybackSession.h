#pragma once

// The one clip session of the "Clips" tab: one player for every clip card
// and the clip inspector, so only one clip plays at a time, with one clip
// volume and the level an unmute returns to. The application owns it and
// hands it to the clip views; it forwards its player's changes as its own.

#include <filesystem>
#include <memory>
#include <optional>

#include <QObject>

#include "platform/foundation/Uuid.h"

namespace quillmark {

class ClipPlayerController;

class ClipPlaybackSession : public QObject {
    Q_OBJECT

  public:
    // A session on a new controller of the desktop's player.
    explicit ClipPlaybackSession(QObject* parent = nullptr);
    // A session on the given controller (the tests' seam).
    explicit ClipPlaybackSession(std::unique_ptr<ClipPlayerController> controller, QObject* parent = nullptr);
    ~ClipPlaybackSession() override;

    ClipPlayerController& controller() { return *controller_; }
    const ClipPlayerController& controller() const { return *controller_; }

    // Published: the current clip and the clip volume 0...1.
    const std::optional<Uuid>& motionID() const { return motionID_; }
    double volume() const { return volume_; }

    const std::optional<Uuid>& loadedID() const { return loadedID_; }
    const std::optional<std::filesystem::path>& loadedURL() const { return loadedURL_; }
    double volumeBeforeMute() const { return volumeBeforeMute_; }
    // Whether this clip is the current one and plays.
    bool isPlaying(const Uuid& id) const;

    // Pauses the clip when it is current and playing, else plays it.
    void toggle(const Uuid& id, const std::filesystem::path& url, double start, double duration);
    // Makes the clip current and plays it: the loaded clip of the same file
    // plays on from where it is over its new range; any other is loaded
    // afresh from its start.
    void play(const Uuid& id, const std::filesystem::path& url, double start, double duration);
    // A new range for the loaded clip; no reload, seek or change of playing.
    void updateRange(const Uuid& id, double start, double duration);
    // Pauses, rewinds to the range start and forgets the clip.
    void stop();
    // Mutes, or returns to the last level above silence (1 when none).
    void toggleMute();
    // The clip volume held to 0...1 (not a number is 0).
    void setVolume(double level);

  signals:
    void changed();

  private:
    void setMotionID(std::optional<Uuid> id);
    void setVolumeField(double level);

    ClipPlayerController* controller_;
    std::optional<Uuid> motionID_;
    double volume_ = 1.0;
    std::optional<Uuid> loadedID_;
    std::optional<std::filesystem::path> loadedURL_;
    double volumeBeforeMute_ = 1.0;
};

} // namespace quillmark
