#pragma once

// The audio work on a master or song: copying its sound into an AAC file in
// the cache, cutting that file into chunks, asking whether its sound can be
// heard at all, and the energy map of quarter-second windows. The speech
// transcription adds its operations in a block of its own.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <vector>

#include "model/AudioEnergySample.h"

// --- speech ---
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "analysis/audio/AudioAnalysis.h"
#include "analysis/audio/SpeechRecognitionEnvironment.h"
#include "model/Transcript.h"
#include "platform/foundation/Clock.h"
#include "platform/speech/SpeechRecognizer.h"
// --- end speech ---

namespace quillmark {

// Passed only between the operations of AudioActionAnalyzer; never shown.
class AudioActionError : public std::runtime_error {
  public:
    enum class Kind {
        noAudio,       // the file has no audio track
        extractFailed, // the audio could not be written
        timeout,       // a chunk's recognition did not finish in time
    };
    explicit AudioActionError(Kind kind);
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class AudioActionAnalyzer {
  public:
    static constexpr double standardChunkDuration = 30.0;
    static constexpr double standardChunkOverlap = 1.0;
    static constexpr double standardEnergyWindow = 0.25;

    explicit AudioActionAnalyzer(double chunkDuration = standardChunkDuration,
                                 double chunkOverlap = standardChunkOverlap,
                                 double energyWindow = standardEnergyWindow)
        : chunkDuration_(chunkDuration), chunkOverlap_(chunkOverlap), energyWindow_(energyWindow) {}

    double chunkDuration() const { return chunkDuration_; }
    double chunkOverlap() const { return chunkOverlap_; }
    double energyWindow() const { return energyWindow_; }

    // Writes the first audio track of a media file as AAC into "master.m4a" of
    // a new extraction folder and returns that file. Throws AudioActionError
    // noAudio (no folder is made) or extractFailed, Cancelled, or the media
    // layer's / file system's error when the file cannot be read or the folder
    // cannot be made. A failed write leaves its folder behind.
    std::filesystem::path extractAudio(const std::filesystem::path& from, std::stop_token stop = {}) const;

    // A new folder "Quillmark/Audio/<UUID>" in the user's cache folder; throws
    // std::filesystem::filesystem_error.
    static std::filesystem::path makeExtractionFolder();

    // Cuts [start, end) seconds of an extracted "master.m4a" into
    // "chunk-<start in ms>.m4a" beside it (an older file of that name is
    // replaced) and returns that file. Throws like extractAudio.
    std::filesystem::path extractChunk(const std::filesystem::path& from, double start, double end,
                                       std::stop_token stop = {}) const;

    // Delete one chunk file / the extraction folder holding `file`; never throw.
    static void removeChunkFile(const std::filesystem::path& file);
    static void removeExtractedAudio(const std::filesystem::path& file);

    // Yes when some audio track decodes to at least one buffer of sound, no
    // when there is none or none decodes, unknown when the track list cannot
    // be read. Throws Cancelled, and only that, when `stop` ends a read of a
    // stalled file.
    static std::optional<bool> hasAudibleAudio(const std::filesystem::path& url, std::stop_token stop = {});

    // RMS of the first channel in windows of `standardEnergyWindow` seconds,
    // normalised to the loudest window, ordered by start; windows starting at
    // or after duration + 0.05 s are dropped when duration > 0. Reads the file
    // in one-second buffers. Throws Cancelled, or the media layer's error when
    // the file cannot be opened or read; an empty map for a file without frames.
    static std::vector<AudioEnergySample> energySamples(const std::filesystem::path& url, double duration,
                                                        std::stop_token stop = {});

    // The energy map of a media file's own sound: its audio extracted, mapped
    // over at least one second and removed again. Empty when it has no sound or
    // the sound cannot be read; throws only Cancelled.
    static std::vector<AudioEnergySample> soundEnergy(const std::filesystem::path& url, double duration,
                                                      std::stop_token stop = {});

    // --- speech ---
    // A transcription's progress: a message and a fraction 0…1. Called on the
    // analysis thread, in order; the caller hops to its own thread.
    using Progress = std::function<void(const std::string& message, double fraction)>;

    // The lyric lines, energy map and transcript status of a media file's
    // audio, through the platform's recognizer. Never throws: every failure
    // becomes a status; a requested stop ends it with `failed`.
    AudioAnalysis analyze(const std::filesystem::path& url, double duration, const Progress& progress = {},
                          std::stop_token stop = {}) const;
    AudioAnalysis analyze(const std::filesystem::path& url, double duration, const Progress& progress,
                          std::stop_token stop, const SpeechRecognitionEnvironment& environment) const;

    static speech::SpeechAuthorizationStatus requestAuthorization();
    // The recognizer of the user's locale, else of "en-US", when it is
    // available; else the one of the system's language, available or not.
    static std::shared_ptr<speech::SpeechRecognizer> makeRecognizer();

    // (start, end) seconds of the overlapping chunks that cover `duration`.
    std::vector<std::pair<double, double>> chunkRanges(double duration) const;

    // The merged word segments of the extracted audio, in file time. Throws
    // Cancelled, or the error of a chunk file that cannot be written; a chunk
    // whose recognition fails or times out only adds no words.
    std::vector<TranscriptSegment> transcribe(const std::filesystem::path& audioURL,
                                              speech::SpeechRecognizer& recognizer, bool preferOnDevice,
                                              double duration, const Progress& progress,
                                              std::stop_token stop = {},
                                              const Clock& clock = systemClock()) const;

    // The words of one chunk file. Throws AudioActionError timeout after 90 s
    // on `clock`, Cancelled, or the recognizer's error.
    static std::vector<TranscriptSegment> recognizeChunk(const std::filesystem::path& url,
                                                         speech::SpeechRecognizer& recognizer,
                                                         bool preferOnDevice, std::stop_token stop = {},
                                                         const Clock& clock = systemClock());
    // --- end speech ---

  private:
    double chunkDuration_;
    double chunkOverlap_;
    double energyWindow_;
};

} // namespace quillmark
