#pragma once

// One pocketsphinx decoder with the US English model, and the process-wide
// pool that lends decoders out, so the model is loaded once per decoder and
// not once per recognition.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quillmark::speech {

// The installed US English model folder (acoustic model, language model, dictionary).
std::filesystem::path englishModelFolder();
// Whether every file the decoder loads is in the model folder.
bool englishModelInstalled();

// A recognised word in decoder frames (100 per second) from the start of the stream.
struct SphinxWord {
    std::string word; // as spelled in the dictionary, without its pronunciation number
    int startFrame = 0;
    int endFrame = 0; // the last frame, inclusive
    double confidence = 0;
    bool operator==(const SphinxWord&) const = default;
};

class SphinxDecoder {
  public:
    static constexpr int sampleRate = 16000;
    static constexpr int framesPerSecond = 100;

    // Loads the model; throws SpeechError when it cannot.
    SphinxDecoder();
    ~SphinxDecoder();
    SphinxDecoder(const SphinxDecoder&) = delete;
    SphinxDecoder& operator=(const SphinxDecoder&) = delete;

    // Starts a new stream with the frame count at 0 and the model's initial
    // cepstral means, so a stream's words never depend on what the decoder
    // heard before.
    void startStream();
    void startUtterance();
    // Feeds 16 kHz mono samples.
    void process(std::span<const std::int16_t> samples);
    // Whether the voice activity detector hears speech at the moment.
    bool inSpeech() const;
    void endUtterance();

    // The words of the current utterance's best hypothesis (partial while the
    // utterance runs), silences and noises left out.
    std::vector<SphinxWord> words() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Lends decoders; a returned decoder is kept for the next recognition.
class SphinxDecoderPool {
  public:
    struct Return {
        SphinxDecoderPool* pool;
        void operator()(SphinxDecoder* decoder) const;
    };
    using Lease = std::unique_ptr<SphinxDecoder, Return>;

    static SphinxDecoderPool& shared();

    // An idle decoder, or a new one (throws SpeechError when the model cannot be loaded).
    Lease acquire();

  private:
    void giveBack(SphinxDecoder* decoder);

    struct State;
    std::shared_ptr<State> state_;
    SphinxDecoderPool();
};

} // namespace quillmark::speech
