#pragma once

// The US English recognizer built on pocketsphinx. Each task decodes its file
// on a thread of its own with a decoder from the shared pool, splits it into
// utterances at the pauses the voice activity detector finds, reports the
// words so far every half second of audio and the final words at the end of
// the file. Dropping the task stops its recognition and waits for its thread,
// so the handler is never called after that.

#include <memory>

#include "platform/speech/SpeechRecognizer.h"

namespace quillmark::speech {

class PocketSphinxRecognizer final : public SpeechRecognizer {
  public:
    // Available when the model files are installed.
    bool isAvailable() const override;
    // Recognition is on this computer only; with no server to choose instead,
    // there is no on-device choice to offer (and nothing to fall back on).
    bool supportsOnDeviceRecognition() const override { return false; }
    std::shared_ptr<SpeechRecognitionTask> recognitionTask(const SpeechRecognitionRequest& request,
                                                           RecognitionHandler handler) override;
};

} // namespace quillmark::speech
