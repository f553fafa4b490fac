/*
 * Carries out the fake's calls by recording them and updating its own state, and passes reported
 * events to the callbacks set with setEvents. Each event is tagged with the current load's serial,
 * or with a given older serial.
 */
#include "support/FakeMediaBackend.h"

namespace quillmark::test {

void FakeMediaBackend::load(const std::filesystem::path& file, std::uint64_t serial, QSize maxPicture) {
    loads_.push_back({file, serial, maxPicture});
    // A new load starts at position zero with duration zero; the playing state is kept.
    position_ = 0;
    duration_ = 0;
}

void FakeMediaBackend::play() {
    // A repeated play or pause reports nothing, so the player hears only real changes.
    if (playing_)
        return;
    playing_ = true;
    reportPlaying(true);
}

void FakeMediaBackend::pause() {
    if (!playing_)
        return;
    playing_ = false;
    reportPlaying(false);
}

void FakeMediaBackend::seek(double seconds) {
    seeks_.push_back(seconds);
    // A seek moves the playhead at once and is also recorded.
    position_ = seconds;
}

void FakeMediaBackend::reportStatus(const MediaItemStatus& status, std::optional<std::uint64_t> serial) {
    // An event with no callback set is dropped.
    if (events_.itemStatus)
        events_.itemStatus(serial.value_or(currentSerial()), status);
}

void FakeMediaBackend::reportPlaying(bool playing, std::optional<std::uint64_t> serial) {
    if (events_.playing)
        events_.playing(serial.value_or(currentSerial()), playing);
}

void FakeMediaBackend::reportPlaybackFailed(std::optional<std::uint64_t> serial) {
    if (events_.playbackFailed)
        events_.playbackFailed(serial.value_or(currentSerial()));
}

void FakeMediaBackend::reportFrame(const QImage& frame, std::optional<std::uint64_t> serial) {
    if (events_.frame)
        events_.frame(serial.value_or(currentSerial()), frame);
}

} // namespace quillmark::test
