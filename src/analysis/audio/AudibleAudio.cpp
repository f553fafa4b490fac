#include <exception>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/AudioTrackDecoding.h"

namespace quillmark {

std::optional<bool> AudioActionAnalyzer::hasAudibleAudio(const std::filesystem::path& url,
                                                         std::stop_token stop) {
    media::AssetInfo asset;
    try {
        asset = media::probeAsset(url, stop);
    } catch (const std::exception&) {
        checkStop(stop);
        return std::nullopt;
    }
    if (asset.audioTracks.empty())
        return false;
    // Each track's playability is known once the asset is probed, so the
    // answer is never left unknown from here on.
    for (const auto& track : asset.audioTracks) {
        if (track.playable && media::decodesAudioFrame(url, track.streamIndex, stop))
            return true;
    }
    return false;
}

} // namespace quillmark
