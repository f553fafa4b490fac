#pragma once

// What the media stack reports about a file: durations, tracks, display size,
// frame rate and codec. The stack opens MP4/MOV-family files and files that
// hold only sound; every other container (Matroska/WebM among them) is left
// to the system's own readers and fails to open here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quillmark::media {

struct VideoTrackInfo {
    int streamIndex = 0;
    std::string codecName;    // FFmpeg's short name: "h264", "hevc", "vp9", "av1", …
    std::uint32_t fourCC = 0; // the sample description's code ('avc1', 'vp09', …), 0 when unknown
    int naturalWidth = 0;     // pixels as stored
    int naturalHeight = 0;
    int displayWidth = 0; // after the rotation matrix, absolute, rounded half away from zero
    int displayHeight = 0;
    double frameRate = 0;       // nominal frames per second, 0 when unknown
    double durationSeconds = 0; // 0 when unknown
    bool operator==(const VideoTrackInfo&) const = default;
};

struct AudioTrackInfo {
    int streamIndex = 0;
    std::string codecName; // FFmpeg's short name: "aac", "mp2", "mp3", "ac3", …
    double sampleRate = 0;
    int channels = 0;
    double durationSeconds = 0;
    // Whether the platform's players take this sound as it is (see AudioPlayability.h).
    bool playable = false;
    bool operator==(const AudioTrackInfo&) const = default;
};

struct AssetInfo {
    bool isMovieFamily = false;
    double durationSeconds = 0;              // the container's duration, 0 when unknown
    std::vector<VideoTrackInfo> videoTracks; // empty for files that hold only sound
    std::vector<AudioTrackInfo> audioTracks;
    bool operator==(const AssetInfo&) const = default;

    // The longest positive, finite duration among the container and its first tracks; 0 without one.
    double longestDuration() const;
};

// Throws MediaError when the media stack cannot open the file (missing,
// unreadable, a container it leaves to other readers) or when `stop` ends it.
AssetInfo probeAsset(const std::filesystem::path& path, std::stop_token stop = {});

// Display size of a picture through a rotation matrix given as a, b, c, d of
// an affine transform (x' = a·x + c·y, y' = b·x + d·y).
struct DisplaySize {
    int width = 0;
    int height = 0;
    bool operator==(const DisplaySize&) const = default;
};
DisplaySize displaySize(double width, double height, double a, double b, double c, double d);

// The first video track's display size of a movie (MP4, MOV and relatives)
// from its header alone, without decoding a picture: a cheap check of many
// finished files. None for other containers, a header that cannot be read or
// one that states no size.
std::optional<DisplaySize> headerDisplaySize(const std::filesystem::path& path, std::stop_token stop = {});

} // namespace quillmark::media
