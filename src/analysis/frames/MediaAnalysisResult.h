#pragma once

// What a still analysis run is given besides the master and the progress
// callback, and what it returns.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/ActionBeat.h"
#include "model/AudioEnergySample.h"
#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/PackConfig.h"
#include "model/PackPreset.h"
#include "model/SongSection.h"
#include "model/Transcript.h"

namespace quillmark {

// Receives a text and a fraction 0...1 of the run, on the main thread.
using AnalysisProgress = std::function<void(const std::string& text, double fraction)>;
// Receives every still taken in so far, on the main thread.
using AnalysisFramesCallback = std::function<void(const std::vector<CandidateFrame>& frames)>;

struct MediaAnalysisOptions {
    PackPreset preset = PackPreset::full;             // used when `config` is absent
    std::optional<PackConfig> config;                 // the project's pack settings
    std::optional<SongSection::Range> range;          // seconds; absent: the whole master
    std::optional<double> resumeFrom;                 // where an interrupted run stopped
    double phase = 0.5;                               // place of each even sample in its slot
    std::vector<double> existingTimes;                // times of stills the project holds
    std::vector<AudioEnergySample> energy;            // empty: the run maps it itself
    std::optional<std::filesystem::path> cacheFolder; // absent: the application's cache
    std::vector<TranscriptSegment> transcript;
    std::optional<std::vector<std::uint8_t>> personPrint; // looks for more stills of one person
    AnalysisFramesCallback onFrames;
};

// The display size of the master's picture, after its rotation.
struct SourceSize {
    double width = 0;
    double height = 0;
    bool operator==(const SourceSize&) const = default;
};

struct MediaAnalysisResult {
    std::vector<CandidateFrame> frames; // by time, with duplicates, heroes and timeline labels
    std::vector<MotionCandidate> motions;
    std::vector<TranscriptSegment> transcript; // always empty: the run does not transcribe
    std::vector<ActionBeat> actionBeats;
    std::vector<AudioEnergySample> energy; // the map used (empty when mapping failed)
    TranscriptStatus transcriptStatus = TranscriptStatus::none;
    double duration = 0; // the master's, not the analysed range's
    SourceSize sourceSize;

    bool operator==(const MediaAnalysisResult&) const = default;
};

} // namespace quillmark
