#pragma once

// Display sizes of clip files, read from their track headers (never by
// decoding pictures).

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "stills/pictures/VideoSizeTable.h"

namespace quillmark::StillPixels {

// The first video track's size turned by its rotation matrix, absolute and
// rounded; none for a file the media stack cannot open, without a video track
// or with a side below 2.
std::optional<VideoDisplaySize> videoDisplaySize(const std::string& path);

// The display size as above, and whether the file has a sound track.
struct VideoMeasurement {
    VideoDisplaySize size;
    bool hasAudio = false;
};
std::optional<VideoMeasurement> measureVideo(const std::string& path);

// For each trimmed, non-empty path its "Full" sibling and then the path
// itself, each existing file measured once, one after another: the sizes
// keyed by standardised path. Files that cannot be measured are left out.
// Slow (it touches every file): run it off the main thread. Stops early, with
// what it has, when `stop` is requested.
VideoSizeTable fullResolutionStillURLs(const std::vector<std::string>& paths, std::stop_token stop = {});

} // namespace quillmark::StillPixels
