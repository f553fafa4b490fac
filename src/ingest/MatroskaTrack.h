#pragma once

// One track of a Matroska/WebM track table, and one compressed frame pulled
// from the file.

#include <cstdint>
#include <string>
#include <vector>

namespace quillmark {

struct MatroskaTrack {
    enum class Kind { video, audio, other };

    std::int64_t number = 0; // TrackNumber, the key of the track table
    Kind kind = Kind::other;
    std::string codecID; // up to the first zero byte, broken UTF-8 replaced
    std::vector<std::uint8_t> codecPrivate;
    double defaultDuration = 1.0 / 24.0; // seconds of one frame or audio packet
    std::int64_t width = 0;              // pixels
    std::int64_t height = 0;             // pixels
    double sampleRate = 0;               // Hz
    std::int64_t channels = 0;
    int lengthSize = 4; // bytes of the size in front of each H.264/HEVC NAL unit

    bool operator==(const MatroskaTrack&) const = default;
};

struct MatroskaSample {
    std::int64_t trackNumber = 0; // as written in the block; need not be in the table
    double seconds = 0;           // presentation time, may be negative
    double duration = 0;          // 0 when unknown
    bool keyframe = false;
    std::vector<std::uint8_t> data; // the frame's bytes as stored

    bool operator==(const MatroskaSample&) const = default;
};

} // namespace quillmark
