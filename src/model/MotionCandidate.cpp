/*
 * Gives a motion clip record its file lookups, its time label and its JSON coding. Both lookups
 * check the disk at call time through isFileOnDisk. A missing, unreadable or non-regular path
 * yields none rather than an error. gifURL starts from existingFileURL, so a GIF is never reported
 * without its clip.
 */
#include "model/MotionCandidate.h"

#include <system_error>

#include "model/TimeTexts.h"

namespace quillmark {

namespace {

bool isFileOnDisk(const std::filesystem::path& path) {
    // The error_code overload reports failures in `error` instead of throwing, and then returns
    // false.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::string timeRangeLabel(double start, double duration) {
    // The end time is start plus duration. For example, start 65.25 and duration 3 give an end of
    // 68.25, shown as in the header's "01:05.25–01:08.25".
    return minutesSecondsText(start, 2) + "–" + minutesSecondsText(start + duration, 2);
}

std::optional<std::filesystem::path> MotionCandidate::existingFileURL() const {
    if (filePath.empty() || !isFileOnDisk(filePath))
        return std::nullopt;
    return std::filesystem::path(filePath);
}

std::optional<std::filesystem::path> MotionCandidate::gifURL() const {
    auto clip = existingFileURL();
    if (!clip)
        return std::nullopt;
    // Swaps only the last extension: "clip.mov" becomes "clip.gif".
    clip->replace_extension("gif");
    if (!isFileOnDisk(*clip))
        return std::nullopt;
    return clip;
}

std::string MotionCandidate::rangeLabel() const {
    return timeRangeLabel(start, duration);
}

void to_json(Json& json, const MotionCandidate& motion) {
    json = Json{
        {"id", motion.id},
        {"start", motion.start},
        {"duration", motion.duration},
        {"score", motion.score},
        {"isSelected", motion.isSelected},
        {"reason", motion.reason},
        {"lyric", motion.lyric},
        {"filePath", motion.filePath},
        {"tags", motion.tags},
        {"personIDs", motion.personIDs},
        {"isFresh", motion.isFresh},
        {"includeLyrics", motion.includeLyrics},
        {"captionFont", motion.captionFont},
    };
}

void from_json(const Json& json, MotionCandidate& motion) {
    MotionCandidate read;
    read.id = required<Uuid>(json, "id");
    read.start = required<double>(json, "start");
    read.duration = required<double>(json, "duration");
    read.score = required<double>(json, "score");
    read.isSelected = required<bool>(json, "isSelected");
    read.reason = required<std::string>(json, "reason");
    // Only the six fields above are required. Older records without the later keys read with empty
    // texts, isFresh and includeLyrics off, and the grotesk font.
    read.lyric = valueOr<std::string>(json, "lyric", "");
    read.filePath = valueOr<std::string>(json, "filePath", "");
    read.tags = valueOr<std::vector<std::string>>(json, "tags", {});
    read.personIDs = valueOr<std::vector<Uuid>>(json, "personIDs", {});
    read.isFresh = valueOr(json, "isFresh", false);
    read.includeLyrics = valueOr(json, "includeLyrics", false);
    read.captionFont = valueOr(json, "captionFont", CaptionFont::grotesk);
    motion = std::move(read);
}

} // namespace quillmark
