#pragma once

// What a clip player needs of a media player: a source, play and pause, a
// position, a volume, and the events the player reports back. The desktop's
// player sits behind it in QtMediaBackend; the tests drive a fake.
//
// Every event carries the serial of the load it belongs to, as given to
// load(), so the listener can tell a late event of a replaced load from one
// of the current load. Events are delivered on the main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QImage>
#include <QSize>

namespace quillmark {

// Why an item failed: whether the player could not open or decode the file
// at all, and the player's own description.
struct MediaFailure {
    bool cannotOpen = false;
    std::string description;
    bool operator==(const MediaFailure&) const = default;
};

// The state of the loaded item: unknown while it loads, ready (with its
// duration when the player knows it, else 0) or failed (with the error when
// the player gave one).
struct MediaItemStatus {
    enum class Kind { unknown, ready, failed };
    Kind kind = Kind::unknown;
    double durationSeconds = 0;
    std::optional<MediaFailure> failure;
    bool operator==(const MediaItemStatus&) const = default;
};

struct MediaEvents {
    std::function<void(std::uint64_t serial, const MediaItemStatus& status)> itemStatus;
    // Whether the player is playing now; waiting and paused are not playing.
    std::function<void(std::uint64_t serial, bool playing)> playing;
    // Playback stopped midway through an error.
    std::function<void(std::uint64_t serial)> playbackFailed;
    // A new picture, already converted and no larger than the load's
    // largest picture.
    std::function<void(std::uint64_t serial, const QImage& frame)> frame;
};

class MediaBackend {
  public:
    virtual ~MediaBackend() = default;

    // Events of every later load go to `events`.
    virtual void setEvents(MediaEvents events) = 0;
    // Replaces the current item with `file`; `maxPicture` bounds the size of
    // the pictures handed on (an empty size leaves them as they are).
    virtual void load(const std::filesystem::path& file, std::uint64_t serial, QSize maxPicture) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    virtual void seek(double seconds) = 0;
    // Position and duration in seconds; the duration is 0 while unknown.
    virtual double positionSeconds() const = 0;
    virtual double durationSeconds() const = 0;
    virtual void setVolume(float level) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual float volume() const = 0;
    virtual bool isMuted() const = 0;
};

} // namespace quillmark
