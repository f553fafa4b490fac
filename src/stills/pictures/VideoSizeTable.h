#pragma once

// Measured display sizes of clip files (natural size with the track's
// transform applied, absolute, rounded; both sides at least 2), keyed by
// standardised path.

#include <map>
#include <string>

namespace quillmark::StillPixels {

struct VideoDisplaySize {
    int width = 0;
    int height = 0;

    bool operator==(const VideoDisplaySize&) const = default;
};

using VideoSizeTable = std::map<std::string, VideoDisplaySize>;

} // namespace quillmark::StillPixels
