#include "ingest/MediaChecks.h"

#include <system_error>

#include "platform/foundation/Cancelled.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/AudioPcmReader.h"
#include "platform/media/VideoFrameReader.h"

namespace quillmark::MasterOpen {

namespace {

constexpr double checkedSeconds = 1.0;

} // namespace

bool audioDecodes(const std::filesystem::path& url, std::stop_token stop) {
    try {
        const media::AssetInfo info = media::probeAsset(url, stop);
        if (info.audioTracks.empty() || !info.audioTracks.front().playable)
            return false;
        media::AudioPcmReader reader(url, stop);
        while (auto chunk = reader.next()) {
            if (chunk->seconds >= checkedSeconds)
                return false;
            if (!chunk->samples.empty())
                return true;
        }
        return false;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        if (stop.stop_requested())
            throw Cancelled();
        return false;
    }
}

bool isUsableProxy(const std::filesystem::path& url, bool checksAudio, std::stop_token stop) {
    std::error_code error;
    if (!std::filesystem::exists(url, error))
        return false;
    try {
        if (media::probeAsset(url, stop).videoTracks.empty())
            return false;
        media::VideoFrameReader reader(url, stop);
        const auto picture = reader.next();
        if (!picture || picture->seconds >= checkedSeconds)
            return false;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        if (stop.stop_requested())
            throw Cancelled();
        return false;
    }
    return !checksAudio || audioDecodes(url, stop);
}

} // namespace quillmark::MasterOpen
