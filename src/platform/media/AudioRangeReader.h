#pragma once

// Decodes the sound of a media file (its first audio stream) over one
// stretch of time into planar float samples, mixed down to at most two
// channels and converted to a chosen rate. Streams: only one decoded frame is
// held at a time. Shared by the M4A export and the sound of muxed movies.

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace quillmark::media {

struct AudioTimeRange {
    double start = 0;    // seconds on the source's time line
    double duration = 0; // seconds

    bool operator==(const AudioTimeRange&) const = default;
};

class AudioRangeReader {
  public:
    // Opens the file and the decoder of its first audio stream (none: the
    // whole sound). Throws MediaError: its meansCannotOpen() is true for a
    // file without sound.
    AudioRangeReader(const std::filesystem::path& source, std::optional<AudioTimeRange> range,
                     std::stop_token stop = {});
    ~AudioRangeReader();
    AudioRangeReader(const AudioRangeReader&) = delete;
    AudioRangeReader& operator=(const AudioRangeReader&) = delete;

    int sourceSampleRate() const;
    // 1 or 2: the stream's channels, more mixed down to stereo.
    int channels() const;

    // The rate the samples come out at; the source's own until set, and set
    // only before the first call of next(). Throws MediaError.
    void setOutputRate(int sampleRate);
    int outputRate() const;

    // The next samples inside the range, one plane per channel (planes of
    // equal length, possibly empty); none once the range or the sound ends.
    // Throws MediaError when decoding fails, Cancelled when `stop` was requested.
    std::optional<std::vector<std::vector<float>>> next();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::media
