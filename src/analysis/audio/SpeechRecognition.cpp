/*
 * Supplies the platform side of transcription: asking for speech permission, choosing a
 * recognizer, and building one recognition request per audio chunk. It also bundles these with the
 * system clock into the standard environment.
 */
#include "analysis/audio/AudioActionAnalyzer.h"
#include "analysis/audio/ChunkRecognition.h"
#include "analysis/audio/SpeechRecognitionEnvironment.h"

namespace quillmark {

speech::SpeechAuthorizationStatus AudioActionAnalyzer::requestAuthorization() {
    return speech::requestSpeechAuthorization();
}

std::shared_ptr<speech::SpeechRecognizer> AudioActionAnalyzer::makeRecognizer() {
    // Tries the current locale first and then en-US, and keeps the first recognizer that exists
    // and reports itself available.
    for (const std::string& locale : {speech::currentLocaleIdentifier(), std::string("en-US")}) {
        std::shared_ptr<speech::SpeechRecognizer> recognizer = speech::makeSpeechRecognizer(locale);
        if (recognizer && recognizer->isAvailable())
            return recognizer;
    }
    // If neither is usable, returns the default language's recognizer without checking whether it
    // is available.
    return speech::makeSpeechRecognizer(speech::defaultLanguageIdentifier());
}

std::vector<TranscriptSegment> AudioActionAnalyzer::recognizeChunk(const std::filesystem::path& url,
                                                                   speech::SpeechRecognizer& recognizer,
                                                                   bool preferOnDevice, std::stop_token stop,
                                                                   const Clock& clock) {
    speech::SpeechRecognitionRequest request;
    request.url = url;
    request.shouldReportPartialResults = true;
    // On-device recognition is required only when it is both asked for and supported, so a
    // recognizer without it still runs.
    request.requiresOnDeviceRecognition = preferOnDevice && recognizer.supportsOnDeviceRecognition();
    request.addsPunctuation = true;
    return ChunkRecognition::performRecognition(request, recognizer, std::move(stop), clock);
}

SpeechRecognitionEnvironment SpeechRecognitionEnvironment::standard() {
    SpeechRecognitionEnvironment environment;
    // Stores the function itself rather than a status read now, so each call reads the permission
    // as it stands at that moment.
    environment.authorizationStatus = speech::speechAuthorizationStatus;
    environment.requestAuthorization = AudioActionAnalyzer::requestAuthorization;
    environment.makeRecognizer = AudioActionAnalyzer::makeRecognizer;
    environment.clock = &systemClock();
    return environment;
}

} // namespace quillmark
