#pragma once

// The speech recognizer as the analysis sees it: a request for one audio
// file, a recognition task that calls its handler with partial and final
// results or an error, and a task that can be cancelled. Recognition runs on
// this computer only; there is no server mode.

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmark::speech {

// One recognised word of a transcription, timed from the start of the file.
struct TranscriptionSegment {
    double timestamp = 0; // seconds
    double duration = 0;  // seconds
    std::string substring;
    float confidence = 0; // 0…1
    bool operator==(const TranscriptionSegment&) const = default;
};

// What the recognizer heard so far (a partial result repeats all words so
// far) or in the end (`isFinal`).
struct SpeechRecognitionResult {
    bool isFinal = false;
    std::vector<TranscriptionSegment> bestTranscription;
    bool operator==(const SpeechRecognitionResult&) const = default;
};

struct SpeechRecognitionRequest {
    std::filesystem::path url;
    bool shouldReportPartialResults = true;
    bool requiresOnDeviceRecognition = false;
    bool addsPunctuation = false;
};

// A recognizer's own failure (unreadable audio, a model that cannot be loaded,
// a cancelled task).
class SpeechError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Called on a thread of the recognizer, one call at a time, with a result, an
// error, or both.
using RecognitionHandler =
    std::function<void(const std::optional<SpeechRecognitionResult>& result, std::exception_ptr error)>;

class SpeechRecognitionTask {
  public:
    virtual ~SpeechRecognitionTask() = default;
    // Asks the task to stop; it ends soon after with an error callback. Safe
    // from any thread, any number of times.
    virtual void cancel() = 0;
};

class SpeechRecognizer {
  public:
    virtual ~SpeechRecognizer() = default;
    virtual bool isAvailable() const = 0;
    // Whether the recognizer can choose to recognise on this computer rather
    // than on a server.
    virtual bool supportsOnDeviceRecognition() const = 0;
    // Starts recognising the request's file and returns at once.
    virtual std::shared_ptr<SpeechRecognitionTask> recognitionTask(const SpeechRecognitionRequest& request,
                                                                   RecognitionHandler handler) = 0;
};

enum class SpeechAuthorizationStatus { notDetermined, denied, restricted, authorized };

// Recognition never leaves this computer and needs no permission: both answer authorized.
SpeechAuthorizationStatus speechAuthorizationStatus();
SpeechAuthorizationStatus requestSpeechAuthorization();

// The recognizer for a locale ("en-US", "en_GB", "de"), or none when no model
// for its language is installed. English is the one language with a model.
std::shared_ptr<SpeechRecognizer> makeSpeechRecognizer(const std::string& localeIdentifier);

// The user's current locale as "language-REGION" ("en-US"), from the environment.
std::string currentLocaleIdentifier();
// The language of the system's default locale ("en"), from the environment.
std::string defaultLanguageIdentifier();

} // namespace quillmark::speech
