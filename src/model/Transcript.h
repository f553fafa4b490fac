#pragma once

// The timed transcript of a song and the outcome of the last transcription.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/RawValues.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// One timed line of lyrics or speech. A project keeps its lines in time order.
struct TranscriptSegment {
    Uuid id = Uuid::random(); // fixed when the line is made
    double start = 0;         // seconds on the song's time line
    double duration = 0;      // seconds
    std::string text;
    double confidence = 1; // 0…1; 1 for a line the user added by hand

    bool operator==(const TranscriptSegment&) const = default;
};

void to_json(Json& json, const TranscriptSegment& segment);
void from_json(const Json& json, TranscriptSegment& segment);

// How the last transcription ended.
enum class TranscriptStatus { none, complete, empty, unavailable, denied, failed, noAudio };

template <> struct RawValueTable<TranscriptStatus> {
    static constexpr std::array entries{
        std::pair{TranscriptStatus::none, std::string_view{"none"}},
        std::pair{TranscriptStatus::complete, std::string_view{"complete"}},
        std::pair{TranscriptStatus::empty, std::string_view{"empty"}},
        std::pair{TranscriptStatus::unavailable, std::string_view{"unavailable"}},
        std::pair{TranscriptStatus::denied, std::string_view{"denied"}},
        std::pair{TranscriptStatus::failed, std::string_view{"failed"}},
        std::pair{TranscriptStatus::noAudio, std::string_view{"noAudio"}},
    };
};

// Whether the lyrics step counts as done after an attempt that reported
// `status` and produced `segments` lines. Nothing attempted counts as done.
bool isSettled(TranscriptStatus status, bool attempted, int segments);

// The status a project keeps after an attempt: a failed attempt, or one that
// produced no lines, leaves the previous status (`fallback`) in place.
TranscriptStatus resolved(TranscriptStatus status, bool attempted, TranscriptStatus fallback, int segments);

} // namespace quillmark
