#pragma once

// One proposed motion clip of the master.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/CaptionFont.h"
#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

struct MotionCandidate {
    Uuid id;
    double start = 0.0;    // seconds into the master
    double duration = 0.0; // seconds
    double score = 0.0;
    bool isSelected = false;
    std::string reason;
    std::string lyric;
    std::string filePath; // the cached clip file; empty while none was written
    std::vector<std::string> tags;
    std::vector<Uuid> personIDs;
    bool isFresh = false;       // added by the latest clip planning
    bool includeLyrics = false; // burn the lyric into this clip's deliverables
    CaptionFont captionFont = CaptionFont::grotesk;

    bool operator==(const MotionCandidate&) const = default;

    // The clip file when it is named and on disk.
    std::optional<std::filesystem::path> existingFileURL() const;
    // The GIF beside the clip file (same name, extension "gif") when both exist.
    std::optional<std::filesystem::path> gifURL() const;
    // "01:05.25–01:08.25".
    std::string rangeLabel() const;
};

void to_json(Json& json, const MotionCandidate& motion);
void from_json(const Json& json, MotionCandidate& motion);

// "mm:ss.ss–mm:ss.ss" over a start and a duration in seconds; shared by every
// record that shows a time range.
std::string timeRangeLabel(double start, double duration);

} // namespace quillmark
