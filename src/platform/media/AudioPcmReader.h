#pragma once

// Decodes a file's first audio stream into interleaved signed 16-bit PCM at
// the stream's own rate and channel count, in file order.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace quillmark::media {

struct PcmChunk {
    double seconds = 0;                // presentation time of the first frame
    std::vector<std::int16_t> samples; // frames × channels, interleaved
};

class AudioPcmReader {
  public:
    // Opens the file and the decoder of its first audio stream; throws MediaError.
    explicit AudioPcmReader(const std::filesystem::path& path, std::stop_token stop = {});
    ~AudioPcmReader();
    AudioPcmReader(const AudioPcmReader&) = delete;
    AudioPcmReader& operator=(const AudioPcmReader&) = delete;

    int sampleRate() const;
    int channels() const;

    // The next decoded chunk, none at the end. Throws MediaError when decoding
    // fails, Cancelled when the stop token was requested.
    std::optional<PcmChunk> next();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::media
