/*
 * Encodes transcript lines as JSON and decides, from an attempt's status and line count, whether
 * the lyrics step is settled and which status to keep.
 */
#include "model/Transcript.h"

namespace quillmark {

void to_json(Json& json, const TranscriptSegment& segment) {
    json = Json{{"id", segment.id},
                {"start", segment.start},
                {"duration", segment.duration},
                {"text", segment.text},
                {"confidence", segment.confidence}};
}

// Fields are assigned one by one, so a missing key throws after the earlier fields are already
// overwritten.
void from_json(const Json& json, TranscriptSegment& segment) {
    segment.id = required<Uuid>(json, "id");
    segment.start = required<double>(json, "start");
    segment.duration = required<double>(json, "duration");
    segment.text = required<std::string>(json, "text");
    segment.confidence = required<double>(json, "confidence");
}

// A failed attempt is never settled, and any other status needs at least one line: `complete` with
// 0 lines is not settled.
bool isSettled(TranscriptStatus status, bool attempted, int segments) {
    if (!attempted)
        return true;
    if (status == TranscriptStatus::failed)
        return false;
    return segments > 0;
}

TranscriptStatus resolved(TranscriptStatus status, bool attempted, TranscriptStatus fallback, int segments) {
    if (!attempted)
        return status;
    // With `complete` and 0 lines, `fallback` is returned.
    if (status == TranscriptStatus::failed || segments <= 0)
        return fallback;
    return status;
}

} // namespace quillmark
