#pragma once

// What kind of master a file is and what the media stack can do with it,
// judged without changing the file: the picture codec, whether the media
// stack lists a video track in it (within a time limit), whether this
// computer decodes AV1, and the media stack's error.

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <stop_token>

#include "platform/foundation/Clock.h"
#include "ingest/MasterCodec.h"

namespace quillmark {

struct MasterClassification {
    MasterCodec codec = MasterCodec::other;
    // Not named as Matroska/WebM and the media stack listed a video track in time.
    bool isMovieFile = false;
    bool decodesAV1 = false;
    // The probe's time-out or load error when it listed no video track.
    std::exception_ptr openError;
    bool operator==(const MasterClassification&) const = default;

    PreparationMode mode() const { return preparationMode(codec, isMovieFile, decodesAV1); }
};

namespace MasterOpen {

// How long a caller waits for the media stack to list a file's video tracks.
inline constexpr std::chrono::seconds probeTimeLimit{8};

// The answer of the time-limited probe: the codec of the first listed video
// track, or none with the error that kept the stack from listing one (none
// when the file simply has no video).
struct VideoCodecProbe {
    std::optional<MasterCodec> codec;
    std::exception_ptr error;
};

// Gives up after 8 seconds on `clock` with MediaCompatibilityError::probeTimedOut;
// the abandoned probe is asked to stop and its late answer is dropped.
// Throws Cancelled when `stop` is requested.
VideoCodecProbe probeVideoCodec(const std::filesystem::path& url, const Clock& clock = systemClock(),
                                std::stop_token stop = {});

// Whether this computer decodes AV1 pictures; asked once per process.
bool decodesAV1();

// Never fails (only Cancelled when `stop` is requested): an unreadable file
// falls back to the sniff of its first mebibyte and thus to `other`.
MasterClassification classify(const std::filesystem::path& url, const Clock& clock = systemClock(),
                              std::stop_token stop = {});

} // namespace MasterOpen
} // namespace quillmark
