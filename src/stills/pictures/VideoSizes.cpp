/*
 * Measures clip display sizes from the media probe's track information. measureVideo reads the
 * first video track and notes whether any audio track exists; a standard exception from the probe
 * becomes none. fullResolutionStillURLs measures each existing file and keys the sizes by
 * standardised path, checking the stop token before each file.
 */
#include "stills/pictures/VideoSizes.h"

#include <exception>

#include "platform/media/AssetProbe.h"
#include "stills/pictures/StillPaths.h"

namespace quillmark::StillPixels {

std::optional<VideoMeasurement> measureVideo(const std::string& path) {
    try {
        const media::AssetInfo info = media::probeAsset(path);
        if (info.videoTracks.empty())
            return std::nullopt;
        const media::VideoTrackInfo& track = info.videoTracks.front();
        // A side below 2 counts as unmeasured.
        if (track.displayWidth < 2 || track.displayHeight < 2)
            return std::nullopt;
        return VideoMeasurement{{track.displayWidth, track.displayHeight}, !info.audioTracks.empty()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<VideoDisplaySize> videoDisplaySize(const std::string& path) {
    const auto measured = measureVideo(path);
    return measured ? std::optional(measured->size) : std::nullopt;
}

VideoSizeTable fullResolutionStillURLs(const std::vector<std::string>& paths, std::stop_token stop) {
    VideoSizeTable table;
    for (const auto& file : existingFileURLs(paths)) {
        if (stop.stop_requested())
            break;
        // A file that cannot be measured gets no entry at all, rather than a zero size.
        if (const auto size = videoDisplaySize(file.string()))
            table[standardizedPath(file.string())] = *size;
    }
    return table;
}

} // namespace quillmark::StillPixels
