/*
 * Fills the manifest and action-map records from a project, encodes them as JSON through the
 * to_json overloads, and flattens them into CSV rows whose columns match the header constants. The
 * make functions copy project fields, to_json gives each type a fixed key set, and manifestJSON
 * and actionMapJSON pretty-print the result. CSV rows quote every text cell with csvQuoted and
 * print numbers at fixed precision. motionStepCount adds up the clip files motion export writes
 * for a list of motions.
 */
#include "export/clips/Manifests.h"

#include <fmt/format.h>

namespace quillmark {

ExportManifest ExportManifest::make(const QuillmarkProject& project, const std::filesystem::path& master,
                                    std::vector<ExportManifestRecord> records, Date exportedAt) {
    ExportManifest manifest;
    manifest.project = project.title();
    manifest.artist = project.artist;
    manifest.song = project.song;
    manifest.releaseDate = project.releaseDate;
    // An empty display name falls back to the master's file name alone, without its folder.
    manifest.source =
        project.sourceDisplayName.empty() ? master.filename().string() : project.sourceDisplayName;
    manifest.exportedAt = exportedAt;
    manifest.records = std::move(records);
    return manifest;
}

ActionMapExport ActionMapExport::make(const QuillmarkProject& project, double duration) {
    ActionMapExport actionMap;
    actionMap.project = project.title();
    actionMap.duration = duration;
    actionMap.transcriptStatus = project.transcriptStatus;
    actionMap.transcript = project.transcript;
    actionMap.beats = project.actionBeats;
    return actionMap;
}

void to_json(Json& json, const ExportManifestRecord& record) {
    json = Json::object();
    json["kind"] = record.kind;
    json["file"] = record.file;
    json["sourceTimestamp"] = record.sourceTimestamp;
    // putOptional writes these keys only when the optional holds a value, so an absent duration,
    // lyric or action leaves no key at all.
    putOptional(json, "duration", record.duration);
    json["score"] = record.score;
    json["reason"] = record.reason;
    putOptional(json, "lyric", record.lyric);
    putOptional(json, "action", record.action);
}

void to_json(Json& json, const ExportManifest& manifest) {
    json = Json::object();
    json["version"] = manifest.version;
    json["project"] = manifest.project;
    json["artist"] = manifest.artist;
    json["song"] = manifest.song;
    json["releaseDate"] = manifest.releaseDate;
    json["source"] = manifest.source;
    json["exportedAt"] = manifest.exportedAt;
    // Starts as an empty array so a manifest without records still has a "records" key.
    json["records"] = Json::array();
    for (const ExportManifestRecord& record : manifest.records)
        json["records"].push_back(record);
}

void to_json(Json& json, const ActionMapExport& actionMap) {
    json = Json::object();
    json["version"] = actionMap.version;
    json["project"] = actionMap.project;
    json["duration"] = actionMap.duration;
    // The status is written as its raw string value rather than through a to_json overload.
    json["transcriptStatus"] = std::string(rawValue(actionMap.transcriptStatus));
    json["transcript"] = Json::array();
    for (const TranscriptSegment& segment : actionMap.transcript)
        json["transcript"].push_back(segment);
    json["beats"] = Json::array();
    for (const ActionBeat& beat : actionMap.beats)
        json["beats"].push_back(beat);
}

namespace MediaExporter {

std::string manifestJSON(const ExportManifest& manifest) {
    return encodePretty(Json(manifest));
}

std::string actionMapJSON(const ActionMapExport& actionMap) {
    return encodePretty(Json(actionMap));
}

std::string csvText(std::string_view header, const std::vector<std::string>& rows) {
    std::string text(header);
    text += '\n';
    for (const std::string& row : rows) {
        text += row;
        text += '\n';
    }
    return text;
}

std::string csvQuoted(std::string_view text) {
    std::string cell = "\"";
    for (const char character : text) {
        // Each quote is doubled: a"b becomes "a""b".
        if (character == '"')
            cell += '"';
        cell += character;
    }
    cell += '"';
    return cell;
}

std::string manifestCSVRow(const ExportManifestRecord& record) {
    // Timestamp and duration get 3 decimals, score 4, so 12.5 s prints as 12.500; an absent
    // duration leaves an empty unquoted cell, while an absent lyric or action becomes a quoted
    // empty "".
    return fmt::format("{},{},{:.3f},{},{:.4f},{},{},{}", csvQuoted(record.kind), csvQuoted(record.file),
                       record.sourceTimestamp,
                       record.duration ? fmt::format("{:.3f}", *record.duration) : std::string(),
                       record.score, csvQuoted(record.reason), csvQuoted(record.lyric.value_or("")),
                       csvQuoted(record.action.value_or("")));
}

std::vector<std::string> manifestCSVRows(const std::vector<ExportManifestRecord>& records) {
    std::vector<std::string> rows;
    rows.reserve(records.size());
    for (const ExportManifestRecord& record : records)
        rows.push_back(manifestCSVRow(record));
    return rows;
}

std::string actionMapCSVRow(const ActionBeat& beat) {
    // end_seconds is start plus duration; still_count and clip_count are the sizes of the linked
    // ID lists, not the IDs themselves.
    return fmt::format("{:.3f},{:.3f},{},{},{:.4f},{},{},{}", beat.start, beat.start + beat.duration,
                       csvQuoted(title(beat.action)), csvQuoted(beat.transcript), beat.audioEnergy,
                       beat.linkedFrameIDs.size(), beat.linkedMotionIDs.size(), csvQuoted(beat.label));
}

std::vector<std::string> actionMapCSVRows(const std::vector<ActionBeat>& beats) {
    std::vector<std::string> rows;
    rows.reserve(beats.size());
    for (const ActionBeat& beat : beats)
        rows.push_back(actionMapCSVRow(beat));
    return rows;
}

std::int64_t motionStepCount(std::int64_t start, const std::vector<MotionCandidate>& candidates,
                             const ExportOptions& options) {
    // perClip is 0, 1 or 2, and a motion with lyrics counts twice; with MP4 and GIF on, one motion
    // with lyrics and one without, and start 5, the result is 5 + 4 + 2 = 11.
    const std::int64_t perClip = (options.includeMP4 ? 1 : 0) + (options.includeGIF ? 1 : 0);
    std::int64_t count = start;
    for (const MotionCandidate& motion : candidates)
        count += motion.includeLyrics ? 2 * perClip : perClip;
    return count;
}

} // namespace MediaExporter
} // namespace quillmark
