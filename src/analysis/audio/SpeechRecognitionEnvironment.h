#pragma once

// What the transcription asks of the system around it: the permission to
// recognise speech, the recognizer, and the clock of its time limits. The
// standard environment is the platform's; tests hand in scripted ones.

#include <functional>
#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/speech/SpeechRecognizer.h"

namespace quillmark {

struct SpeechRecognitionEnvironment {
    std::function<speech::SpeechAuthorizationStatus()> authorizationStatus;
    std::function<speech::SpeechAuthorizationStatus()> requestAuthorization;
    std::function<std::shared_ptr<speech::SpeechRecognizer>()> makeRecognizer;
    const Clock* clock = nullptr;

    // The platform's permission, AudioActionAnalyzer::makeRecognizer and the system clock.
    static SpeechRecognitionEnvironment standard();
};

} // namespace quillmark
