#pragma once

// A media player for the player's rule tests: it records what it is asked
// and reports the events a test tells it to, for the current load or for an
// older one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "ui/player/MediaBackend.h"

namespace quillmark::test {

class FakeMediaBackend : public MediaBackend {
  public:
    struct Load {
        std::filesystem::path file;
        std::uint64_t serial = 0;
        QSize maxPicture;
    };

    void setEvents(MediaEvents events) override { events_ = std::move(events); }
    void load(const std::filesystem::path& file, std::uint64_t serial, QSize maxPicture) override;
    // Play and pause report the new state at once, as a player does.
    void play() override;
    void pause() override;
    bool isPlaying() const override { return playing_; }
    void seek(double seconds) override;
    double positionSeconds() const override { return position_; }
    double durationSeconds() const override { return duration_; }
    void setVolume(float level) override { volume_ = level; }
    void setMuted(bool muted) override { muted_ = muted; }
    float volume() const override { return volume_; }
    bool isMuted() const override { return muted_; }

    const std::vector<Load>& loads() const { return loads_; }
    const std::vector<double>& seeks() const { return seeks_; }
    std::uint64_t currentSerial() const { return loads_.empty() ? 0 : loads_.back().serial; }

    // Moves the playhead as playback would (no seek is recorded).
    void setPosition(double seconds) { position_ = seconds; }
    void setDuration(double seconds) { duration_ = seconds; }

    // Events of the current load, or of `serial` when given.
    void reportStatus(const MediaItemStatus& status, std::optional<std::uint64_t> serial = {});
    void reportPlaying(bool playing, std::optional<std::uint64_t> serial = {});
    void reportPlaybackFailed(std::optional<std::uint64_t> serial = {});
    void reportFrame(const QImage& frame, std::optional<std::uint64_t> serial = {});

  private:
    MediaEvents events_;
    std::vector<Load> loads_;
    std::vector<double> seeks_;
    bool playing_ = false;
    double position_ = 0;
    double duration_ = 0;
    float volume_ = 1.0f;
    bool muted_ = false;
};

} // namespace quillmark::test
