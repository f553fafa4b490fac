#pragma once

// The first sound track of an MP4 or MOV file, as read from its movie atom
// without any media library.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmark {

struct MovieAudioKind {
    enum class Case { mpeg, unsupported, absent, aac };

    Case kind = Case::absent;
    int layer = 0;    // mpeg: 1, 2 or 3; 0 when the layer is not known
    std::string name; // unsupported: the codec name

    static MovieAudioKind mpeg(int layer) { return {Case::mpeg, layer, {}}; }
    static MovieAudioKind unsupported(std::string name) { return {Case::unsupported, 0, std::move(name)}; }
    static MovieAudioKind absent() { return {}; }
    static MovieAudioKind aac() { return {Case::aac, 0, {}}; }

    bool operator==(const MovieAudioKind&) const = default;
};

struct MovieAudioSample {
    std::uint64_t offset = 0; // absolute byte position in the file
    std::int64_t size = 0;    // bytes
    bool operator==(const MovieAudioSample&) const = default;
};

struct MovieAudioTrack {
    MovieAudioKind kind;
    std::string name; // codec name shown to the user
    double sampleRate = 0;
    std::int64_t channels = 0;
    double startSeconds = 0;     // silence the edit list puts before the audio
    std::int64_t skipFrames = 0; // decoded frames to drop at the start
    std::vector<MovieAudioSample> samples;
    std::vector<std::uint8_t> aacCookie; // codec configuration for an AAC decoder
    int aacFramesPerPacket = 1024;       // 1024 or 2048

    bool operator==(const MovieAudioTrack&) const = default;
};

// Either the first usable sound track or no sound track at all.
struct MovieAudioInspection {
    std::optional<MovieAudioTrack> track;

    static MovieAudioInspection noAudioTrack() { return {}; }
    bool hasAudioTrack() const { return track.has_value(); }
    bool operator==(const MovieAudioInspection&) const = default;
};

} // namespace quillmark
