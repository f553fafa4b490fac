#pragma once

// What ffprobe reads in a written clip, for the clip writer tests.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace quillmark::test {

struct ClipFacts {
    std::string videoCodec; // empty without a video stream
    std::string profile;
    int width = 0;
    int height = 0;
    double frameRate = 0;   // avg_frame_rate
    int bFrames = 0;        // has_b_frames
    std::string audioCodec; // empty without sound
    int channels = 0;
    int sampleRate = 0;
    double durationSeconds = 0;
    bool indexFirst = false; // "moov" before "mdat"
};

// ffprobe's streams and format of the file; fails the test when ffprobe does.
ClipFacts probeClip(const std::filesystem::path& file);

} // namespace quillmark::test
