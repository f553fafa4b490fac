#pragma once

// What the start of a pack job fixes for the whole run, and the rules it is
// worked out by: the analysis window and where scoring resumes, whether the
// picture is scored, which audio work is already there, and the first status
// line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/AudioEnergySample.h"
#include "model/CandidateFrame.h"
#include "model/PackConfig.h"
#include "model/PackPreset.h"
#include "model/QuillmarkProject.h"
#include "model/Transcript.h"
#include "pipeline/PackJob.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// Where scoring works: the window (seconds), the time it resumes at (none:
// the window start) and the fraction of each sampling slot it samples at.
struct PackStartPoint {
    double windowStart = 0;
    double windowEnd = 0;
    std::optional<double> resumeTime;
    double pictureFactor = 0.5;

    bool operator==(const PackStartPoint&) const = default;
};

PackStartPoint packStartPoint(const QuillmarkProject& project, const PackJob& job);

// The project has a master, and the job refreshes the picture or asks for it
// on a project without stills.
bool scoresPicture(const QuillmarkProject& project, const PackJob& job);

// The audio work already done, as a start sees it (a forced part counts as
// not there), and which audio work will run.
struct PackAudioPlan {
    bool usableStems = false;
    bool completeTranscript = false;
    bool splitRuns = false;
    bool transcriptionRuns = false;

    bool operator==(const PackAudioPlan&) const = default;
};

PackAudioPlan packAudioPlan(const QuillmarkProject& project, const PackJob& job, bool hasUsableStems);

// The scoring stage's first line: "Generating hero stills" or "Scoring stills",
// then the resume time (else the window start) and the window end.
std::string scoringStatus(const PackJob& job, const PackStartPoint& start);

// The status line a start shows before the first stage reports.
std::string firstPackStatus(const PackJob& job, bool scoring, const PackStartPoint& start,
                            const PackAudioPlan& audio, bool hasMaster);

// The values one run works from, fixed when it starts.
struct PackJobContext {
    std::uint64_t serial = 0; // tells this run from every later one
    Uuid projectID;
    PackJob job; // after the song-only reduction
    std::optional<std::vector<std::uint8_t>> masterGrant;
    std::optional<std::vector<std::uint8_t>> songGrant;
    std::filesystem::path cacheFolder;
    bool scorePicture = false;
    PackStartPoint start;
    PackPreset preset = PackPreset::full;
    PackConfig config;
    std::vector<CandidateFrame> startFrames;
    std::vector<double> startFrameTimes;
    std::vector<AudioEnergySample> startEnergy;
    std::vector<TranscriptSegment> startTranscript;
    std::uint64_t scoringGeneration = 0;
    bool transcriptionPredicted = false;
    bool songOnly = false;
};

} // namespace quillmark
