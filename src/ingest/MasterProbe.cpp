/*
 * Probes a file twice and merges the results. The media stack's probe comes first, and then a
 * sniff of the file's first mebibyte. The media stack's duration is used when it is positive;
 * otherwise the sniff's duration is used. Picture size and frame rate come only from the first
 * video track the media stack reports. AV1 is marked when either source shows it.
 */
#include "ingest/MasterProbe.h"

#include <optional>

#include "ingest/ContainerSniff.h"
#include "ingest/MasterCodec.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/AssetProbe.h"

namespace quillmark {

MasterProbe probeMaster(const std::filesystem::path& path, std::stop_token stop) {
    std::optional<media::AssetInfo> asset;
    try {
        asset = media::probeAsset(path, stop);
    } catch (const std::exception&) {
        // The media stack cannot open the file; the sniff below still speaks.
    }
    // The stop is checked here because any exception from the probe above is swallowed, so without
    // this check a stopped probe would still go on to read the file for the sniff.
    checkStop(stop);
    const ContainerSniff sniff = sniffFirstMebibyte(path);
    const bool sniffedAV1 = sniff.hasAV1Marker || sniff.codecID == "V_AV1";

    MasterProbe probe;
    const double mediaDuration = asset ? asset->longestDuration() : 0;
    probe.duration = mediaDuration > 0 ? mediaDuration : sniff.durationSeconds;
    if (!asset || asset->videoTracks.empty()) {
        probe.isAV1 = sniffedAV1;
        return probe;
    }
    const media::VideoTrackInfo& video = asset->videoTracks.front();
    probe.width = video.displayWidth;
    probe.height = video.displayHeight;
    probe.frameRate = video.frameRate;
    probe.isAV1 = video.fourCC == fourCharCode("av01") || video.fourCC == fourCharCode("AV01") || sniffedAV1;
    return probe;
}

} // namespace quillmark
