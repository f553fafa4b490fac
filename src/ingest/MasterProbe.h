#pragma once

// The basic metrics of one media file: how long it runs, the size at which its
// picture is shown, its nominal frame rate and whether its picture is AV1.

#include <filesystem>
#include <stop_token>

namespace quillmark {

struct MasterProbe {
    double duration = 0; // seconds; 0 when unknown
    int width = 0;       // display pixels after the track's rotation; 0 without video
    int height = 0;
    double frameRate = 0; // nominal frames per second; 0 when unknown
    bool isAV1 = false;
    bool operator==(const MasterProbe&) const = default;
};

// Whatever cannot be read is reported as zero or false. Files the media stack
// does not open (Matroska/WebM) get their duration and AV1 mark from a sniff
// of their first mebibyte. Throws Cancelled, and only that, when `stop` ends
// a read of a stalled file.
MasterProbe probeMaster(const std::filesystem::path& path, std::stop_token stop = {});

} // namespace quillmark
