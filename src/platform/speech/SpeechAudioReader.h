#pragma once

// The sound of a media file as the speech decoder hears it: the first audio
// track mixed down to one channel of signed 16-bit samples at 16 kHz, read
// block by block.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <vector>

namespace quillmark::speech {

class SpeechAudioReader {
  public:
    static constexpr int sampleRate = 16000;

    // Opens the file and its first audio track; throws media::MediaError.
    explicit SpeechAudioReader(const std::filesystem::path& path, std::stop_token stop = {});
    ~SpeechAudioReader();
    SpeechAudioReader(const SpeechAudioReader&) = delete;
    SpeechAudioReader& operator=(const SpeechAudioReader&) = delete;

    // Fills `block` with the next samples, up to its capacity, and returns
    // how many; 0 at the end. Throws media::MediaError or Cancelled.
    std::size_t read(std::vector<std::int16_t>& block, std::size_t capacity);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::speech
