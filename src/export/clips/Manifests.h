#pragma once

// The pack's machine-readable documents: "manifest.json" and "manifest.csv"
// list every written file with where in the master it came from;
// "action-map.json" and "action-map.csv" give the action timeline with the
// timed transcript.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ActionBeat.h"
#include "model/ExportOptions.h"
#include "model/MotionCandidate.h"
#include "model/QuillmarkProject.h"
#include "model/Transcript.h"
#include "platform/foundation/IsoDate.h"
#include "platform/foundation/JsonCoding.h"

namespace quillmark {

// One written file of the pack.
struct ExportManifestRecord {
    std::string kind;           // e.g. "motion_mp4", "vocal_stem"
    std::string file;           // relative to the pack folder
    double sourceTimestamp = 0; // seconds in the master
    std::optional<double> duration;
    double score = 0;
    std::string reason;
    std::optional<std::string> lyric;
    std::optional<std::string> action;

    bool operator==(const ExportManifestRecord&) const = default;
};

struct ExportManifest {
    int version = 1;
    std::string project; // the project title
    std::string artist;
    std::string song;
    Date releaseDate{};
    std::string source; // the master's display name, else its file name
    Date exportedAt{};
    std::vector<ExportManifestRecord> records; // in writing order

    bool operator==(const ExportManifest&) const = default;

    // The manifest of a project's pack, version 1.
    static ExportManifest make(const QuillmarkProject& project, const std::filesystem::path& master,
                               std::vector<ExportManifestRecord> records, Date exportedAt);
};

struct ActionMapExport {
    int version = 1;
    std::string project;
    double duration = 0; // the master's, as the export established it
    TranscriptStatus transcriptStatus = TranscriptStatus::none;
    std::vector<TranscriptSegment> transcript;
    std::vector<ActionBeat> beats;

    bool operator==(const ActionMapExport&) const = default;

    static ActionMapExport make(const QuillmarkProject& project, double duration);
};

// Absent optionals are left out; dates are ISO-8601 in whole seconds.
void to_json(Json& json, const ExportManifestRecord& record);
void to_json(Json& json, const ExportManifest& manifest);
void to_json(Json& json, const ActionMapExport& actionMap);

namespace MediaExporter {

inline constexpr std::string_view manifestCSVHeader =
    "kind,file,source_timestamp_seconds,duration_seconds,score,reason,lyric,action";
inline constexpr std::string_view actionMapCSVHeader =
    "start_seconds,end_seconds,action,transcript,audio_energy,still_count,clip_count,label";

// Pretty-printed, sorted keys, plain slashes. Throws EncodingError for a number that is not finite.
std::string manifestJSON(const ExportManifest& manifest);
std::string actionMapJSON(const ActionMapExport& actionMap);

// The header line and one line per row, each ending in a line feed; UTF-8, no byte-order mark.
std::string csvText(std::string_view header, const std::vector<std::string>& rows);

// A text cell: always quoted, inner quotes doubled.
std::string csvQuoted(std::string_view text);

std::string manifestCSVRow(const ExportManifestRecord& record);
std::vector<std::string> manifestCSVRows(const std::vector<ExportManifestRecord>& records);
std::string actionMapCSVRow(const ActionBeat& beat);
std::vector<std::string> actionMapCSVRows(const std::vector<ActionBeat>& beats);

// `start` plus the clip files the motion deliverables write for these
// motions: MP4 and GIF as the options ask, doubled for a motion with lyrics.
std::int64_t motionStepCount(std::int64_t start, const std::vector<MotionCandidate>& candidates,
                             const ExportOptions& options);

} // namespace MediaExporter
} // namespace quillmark
