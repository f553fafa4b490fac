/*
 * Runs the whole audio analysis of one file and always answers with an AudioAnalysis whose status
 * tells how it ended. It first checks for audible audio, then extracts the sound to a temporary
 * file, builds an energy map, settles speech permission, transcribes (a second time through the
 * server when the device heard nothing) and groups the words into lyric lines. Exceptions raised
 * by these steps, Cancelled included, become the failed status instead of leaving the method. Once
 * extraction has succeeded, every return removes the extraction folder.
 */
#include "analysis/audio/AudioActionAnalyzer.h"
#include "analysis/audio/ProgressTexts.h"
#include "analysis/audio/TranscriptMerge.h"
#include "analysis/audio/TranscriptionProgress.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace {

// Lyric lines: words at most 0.4 s apart, lines at most 4.5 s long.
constexpr double lineGap = 0.4;
constexpr double lineSpan = 4.5;

// The arguments are in the order of AudioAnalysis's fields, so the aggregate takes them as
// segments, energy, status; an outcome built with only a status has no map and no lines.
AudioAnalysis outcome(TranscriptStatus status, std::vector<AudioEnergySample> energy = {},
                      std::vector<TranscriptSegment> segments = {}) {
    return AudioAnalysis{std::move(segments), std::move(energy), status};
}

} // namespace

// Uses the standard environment; the other overload lets the caller supply the clock, the
// authorization calls and the recognizer.
AudioAnalysis AudioActionAnalyzer::analyze(const std::filesystem::path& url, double duration,
                                           const Progress& progress, std::stop_token stop) const {
    return analyze(url, duration, progress, std::move(stop), SpeechRecognitionEnvironment::standard());
}

AudioAnalysis AudioActionAnalyzer::analyze(const std::filesystem::path& url, double duration,
                                           const Progress& progress, std::stop_token stop,
                                           const SpeechRecognitionEnvironment& environment) const {
    // An environment without a clock of its own falls back to the system clock.
    const Clock& clock = environment.clock ? *environment.clock : systemClock();
    // Every progress report carries the same stop token as the work itself.
    auto report = [&](const std::string& message, double fraction) {
        reportTranscriptionProgress(progress, message, fraction, stop);
    };

    // Before the extraction: nothing to clean up.
    std::filesystem::path audio;
    try {
        report(std::string(AudioProgressTexts::readingAudio), 0.02);
        // Only a definite "no audible audio" ends here; an empty optional, where audibility could
        // not be told, goes on to extraction.
        if (hasAudibleAudio(url, stop) == std::optional<bool>(false)) {
            report(std::string(AudioProgressTexts::noAudio), 1.0);
            return outcome(TranscriptStatus::noAudio);
        }
        try {
            // Of the AudioActionError kinds, only noAudio is reported as noAudio; any other kind
            // ends as failed.
            audio = extractAudio(url, stop);
        } catch (const AudioActionError& error) {
            if (error.kind() != AudioActionError::Kind::noAudio)
                return outcome(TranscriptStatus::failed);
            report(std::string(AudioProgressTexts::noAudio), 1.0);
            return outcome(TranscriptStatus::noAudio);
        }
    } catch (...) {
        // Any other exception before the folder exists, a stop included, ends as failed with
        // nothing to remove.
        return outcome(TranscriptStatus::failed);
    }

    // From here on every outcome removes the extraction folder.
    std::vector<AudioEnergySample> energy;
    // Takes the energy map by reference, so a map built before a later failure is still handed
    // back with that failure.
    auto finish = [&](TranscriptStatus status, std::vector<TranscriptSegment> segments = {}) {
        removeExtractedAudio(audio);
        return outcome(status, std::move(energy), std::move(segments));
    };
    try {
        try {
            energy = energySamples(audio, duration, stop);
        } catch (const Cancelled&) {
            // A stop during the energy map removes the folder directly and returns failed without
            // any map.
            removeExtractedAudio(audio);
            return outcome(TranscriptStatus::failed);
        } catch (...) {
            energy.clear(); // the transcript still goes on without a map
        }
        report(std::string(AudioProgressTexts::mappingAudioEnergy), 0.18);

        speech::SpeechAuthorizationStatus authorization = environment.authorizationStatus();
        // An undetermined permission is asked for once, and the answer replaces the status checked
        // below.
        if (authorization == speech::SpeechAuthorizationStatus::notDetermined)
            authorization = environment.requestAuthorization();
        if (authorization == speech::SpeechAuthorizationStatus::denied ||
            authorization == speech::SpeechAuthorizationStatus::restricted)
            return finish(TranscriptStatus::denied);
        // Anything other than authorized that is also not denied or restricted counts as
        // unavailable.
        if (authorization != speech::SpeechAuthorizationStatus::authorized)
            return finish(TranscriptStatus::unavailable);

        const std::shared_ptr<speech::SpeechRecognizer> recognizer = environment.makeRecognizer();
        if (!recognizer)
            return finish(TranscriptStatus::unavailable);

        const bool onDevice = recognizer->supportsOnDeviceRecognition();
        std::vector<TranscriptSegment> words =
            transcribe(audio, *recognizer, onDevice, duration, progress, stop, clock);
        // Heard nothing on the device: once more through the recognizer's server.
        if (words.empty() && onDevice) {
            report(std::string(AudioProgressTexts::retryingTranscription), 0.22);
            // The retry runs on the same extracted file and recognizer, with on-device recognition
            // turned off.
            words = transcribe(audio, *recognizer, false, duration, progress, stop, clock);
        }

        std::vector<TranscriptSegment> lines = groupTranscriptLines(words, lineGap, lineSpan);
        // Words that group into no line at all give empty rather than complete.
        const TranscriptStatus status = lines.empty() ? TranscriptStatus::empty : TranscriptStatus::complete;
        return finish(status, std::move(lines));
    } catch (...) {
        // Failures after extraction, a stop during transcription included, keep whatever energy
        // map was already built.
        return finish(TranscriptStatus::failed);
    }
}

} // namespace quillmark
