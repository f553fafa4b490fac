/*
 * Decides whether a prepared file decodes in its first second by running the platform probe and
 * the picture or PCM readers inside a wrapper that turns any read exception into false but passes
 * cancellation on. isUsableProxy checks the file's existence and picture first, and only then,
 * when `checksAudio` is set, calls audioDecodes, so a file without a decodable picture never has
 * its sound read.
 */
#include "ingest/MediaChecks.h"

#include <system_error>

#include "platform/foundation/Cancelled.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/AudioPcmReader.h"
#include "platform/media/VideoFrameReader.h"

namespace quillmark::MasterOpen {

namespace {

constexpr double checkedSeconds = 1.0;

// A check that cannot read the file answers false; a stop is passed on.
template <class Check> bool falseWhenUnreadable(const std::stop_token& stop, Check check) {
    try {
        return check();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        if (stop.stop_requested())
            throw Cancelled();
        return false;
    }
}

} // namespace

bool audioDecodes(const std::filesystem::path& url, std::stop_token stop) {
    return falseWhenUnreadable(stop, [&] {
        const media::AssetInfo info = media::probeAsset(url, stop);
        if (info.audioTracks.empty() || !info.audioTracks.front().playable)
            return false;
        media::AudioPcmReader reader(url, stop);
        // Chunks are read until one holds samples; a chunk that starts at or after one second
        // before any samples arrive means no sound in the first second.
        while (auto chunk = reader.next()) {
            if (chunk->seconds >= checkedSeconds)
                return false;
            if (!chunk->samples.empty())
                return true;
        }
        return false;
    });
}

bool isUsableProxy(const std::filesystem::path& url, bool checksAudio, std::stop_token stop) {
    std::error_code error;
    if (!std::filesystem::exists(url, error))
        return false;
    const bool pictureDecodes = falseWhenUnreadable(stop, [&] {
        if (media::probeAsset(url, stop).videoTracks.empty())
            return false;
        media::VideoFrameReader reader(url, stop);
        const auto picture = reader.next();
        // A missing picture, or one timed at or past one second, is false.
        return picture && !(picture->seconds >= checkedSeconds);
    });
    return pictureDecodes && (!checksAudio || audioDecodes(url, stop));
}

} // namespace quillmark::MasterOpen
