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
    // be read. Never throws.
    static std::optional<bool> hasAudibleAudio(const std::filesystem::path& url);

    // RMS of the first channel in windows of `standardEnergyWindow` seconds,
    // normalised to the loudest window, ordered by start; windows starting at
    // or after duration + 0.05 s are dropped when duration > 0. Reads the file
    // in one-second buffers. Throws Cancelled, or the media layer's error when
    // the file cannot be opened or read; an empty map for a file without frames.
    static std::vector<AudioEnergySample> energySamples(const std::filesystem::path& url, double duration,
                                                        std::stop_token stop = {});

    // --- speech ---

  private:
    double chunkDuration_;
    double chunkOverlap_;
    double energyWindow_;
};

} // namespace quillmark
