#include "ui/player/AudibleTrack.h"

#include <algorithm>
#include <exception>

#include "log/StudioLog.h"
#include "platform/media/MediaError.h"

namespace quillmark {

std::optional<bool> hasAudibleTrack(const media::AssetInfo& asset) {
    if (asset.audioTracks.empty())
        return false;
    return std::any_of(asset.audioTracks.begin(), asset.audioTracks.end(),
                       [](const media::AudioTrackInfo& track) { return track.playable; });
}

std::optional<bool> probeAudibleTrack(const std::filesystem::path& file, std::stop_token stop) {
    try {
        return hasAudibleTrack(media::probeAsset(file, stop));
    } catch (const media::MediaError& error) {
        if (stop.stop_requested())
            return std::nullopt;
        StudioLog::record("audio", file, error);
        // A file that cannot be opened at all cannot be played either.
        if (error.meansCannotOpen())
            throw;
        return std::nullopt;
    } catch (const std::exception& error) {
        // Tracks that cannot be read keep the file audible; why they could
        // not goes to the failure log, unless the probe was only stopped.
        if (!stop.stop_requested())
            StudioLog::record("audio", file, error);
        return std::nullopt;
    }
}

} // namespace quillmark
