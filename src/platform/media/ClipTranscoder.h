#pragma once

// Re-encodes one time range of a movie, frame by frame (never a stream copy):
// every picture decoded, turned upright, scaled to cover the output size
// (what overflows is cropped evenly on both sides), converted straight to
// the encoder's NV12 and encoded as H.264; the first sound track decoded,
// cut to the range, mixed to mono or stereo and encoded as AAC. Writes an
// MP4 at the destination, replacing what was there.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>

#include "platform/media/MovieWriter.h"

namespace quillmark::media {

struct ClipTranscodeSettings {
    double startSeconds = 0; // negative reads as 0
    double durationSeconds = 0;
    // Output size, rate control, key frames; the expected frame rate and the
    // tick rate are set from the timing below.
    H264Settings video;
    // Pictures on a constant grid of this many per second (each slot shows the
    // source picture on screen at that time); none keeps the source's own
    // picture times.
    std::optional<int> frameRate;
    bool keepSound = true;
    int soundSampleRate = 0; // 0: the source's own
    int soundChannels = 0;   // 1 or 2; 0: mono for a mono source, else stereo
    std::int64_t soundBitRate = 192000;
    bool fastStart = true;
};

// Called on the transcoding thread after each picture or stretch of sound written.
using TranscodeProgress = std::function<void()>;

// Returns the number of pictures written. Throws MediaError when the source cannot be read (no picture among
// the reasons) or the file cannot be written, with FFmpeg's text of the first failure; Cancelled when `stop`
// is requested. A partial file may be left at the destination: the caller removes it.
std::int64_t transcodeClip(const std::filesystem::path& source, const std::filesystem::path& destination,
                           const ClipTranscodeSettings& settings, std::stop_token stop = {},
                           const TranscodeProgress& progress = {});

} // namespace quillmark::media
