#pragma once

// Decodes a file's first audio stream into interleaved 32-bit float samples,
// converted to a chosen rate and channel count (or kept as the stream has
// them), one decoded chunk at a time.

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace quillmark::media {

class FloatAudioReader {
  public:
    // Opens the file and the decoder of its first audio stream; 0 keeps the
    // stream's own rate or channel count. Throws MediaError (its
    // meansCannotOpen() is true for a file without sound).
    FloatAudioReader(const std::filesystem::path& path, int sampleRate = 0, int channels = 0,
                     std::stop_token stop = {});
    ~FloatAudioReader();
    FloatAudioReader(const FloatAudioReader&) = delete;
    FloatAudioReader& operator=(const FloatAudioReader&) = delete;

    int sampleRate() const;
    int channels() const;
    // The sound's duration in seconds: the stream's own, else the file's; 0
    // when neither is known.
    double durationSeconds() const;

    // The next samples (frames × channels, interleaved), none at the end. A
    // chunk may be empty. Throws MediaError when reading or decoding fails
    // part-way, Cancelled when the stop token was requested.
    std::optional<std::vector<float>> next();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// True when the file opens and has an audio stream; never throws.
bool hasAudioStream(const std::filesystem::path& path);

} // namespace quillmark::media
