/*
 * Wraps clip transcoding for the exporter. exportPresetSettings turns a preset into encoder
 * settings. exportClip probes the source, sizes the output to its first video track, cuts the
 * range and then probes the written file to confirm it holds H.264. reframeClip re-encodes a whole
 * clip at a given size and 24 fps. Both go through transcode, which turns a media error into
 * clipExportFailed, or into a stop when one was requested.
 */
#include "export/clips/SystemExport.h"

#include <algorithm>

#include "export/clips/MediaExporterError.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/MediaError.h"

namespace quillmark::MediaExporter {

namespace {

constexpr std::uint32_t avc1 = 0x61766331; // 'avc1'

int evenAtLeastTwo(int side) {
    // Rounds a side down to even with a minimum of 2: 1081 gives 1080, and 1 or 0 gives 2.
    return std::max(side - side % 2, 2);
}

// Runs the encode; its failures reach the user with FFmpeg's own text.
void transcode(const std::filesystem::path& source, const std::filesystem::path& to,
               const media::ClipTranscodeSettings& settings, std::stop_token stop) {
    try {
        media::transcodeClip(source, to, settings, stop);
    } catch (const media::MediaError& error) {
        // checkStop runs before the error is wrapped, so a stop requested during the encode is
        // reported as a stop and not as a failed export.
        checkStop(stop); // a read the stop interrupted
        throw MediaExporterError::clipExportFailed(error.what());
    }
}

} // namespace

media::ClipTranscodeSettings exportPresetSettings(ExportPreset preset, int width, int height) {
    media::ClipTranscodeSettings settings;
    switch (preset) {
    case ExportPreset::highestQuality:
        settings.video.width = width;
        settings.video.height = height;
        settings.video.constantQuality = 18;
        settings.video.preset = "medium";
        settings.video.allowFrameReordering = true;
        settings.video.keyFrameInterval = 250;
        // The frame rate is left unset here; reframeClip sets 24 after taking these settings.
        settings.frameRate = std::nullopt;
        settings.keepSound = true;
        settings.soundBitRate = 192000;
        settings.fastStart = true;
        break;
    }
    return settings;
}

void exportClip(const std::filesystem::path& asset, const ClipTimeRange& range,
                const std::filesystem::path& to, ExportPreset preset, std::stop_token stop) {
    checkStop(stop);
    const media::AssetInfo source = media::probeAsset(asset, stop);
    if (source.videoTracks.empty())
        throw MediaExporterError::cannotCreateExporter(); // nothing to export a clip of
    const media::VideoTrackInfo& picture = source.videoTracks.front();
    // Uses the first video track's display size, rounded to even, so a 1081 × 721 source is
    // encoded at 1080 × 720.
    media::ClipTranscodeSettings settings = exportPresetSettings(preset, evenAtLeastTwo(picture.displayWidth),
                                                                 evenAtLeastTwo(picture.displayHeight));
    settings.startSeconds = range.start;
    settings.durationSeconds = range.duration;
    transcode(asset, to, settings, stop);

    // The written file is probed again, and its first video track is checked before the export
    // counts as done.
    const media::AssetInfo written = media::probeAsset(to, stop);
    if (written.videoTracks.empty())
        throw MediaExporterError::clipExportFailed("The exported file has no video track.");
    const media::VideoTrackInfo& track = written.videoTracks.front();
    // Either the avc1 fourCC or the codec name "h264" is enough to pass.
    if (track.fourCC != avc1 && track.codecName != "h264")
        throw MediaExporterError::clipExportFailed("The system exporter did not produce H.264 video.");
}

void reframeClip(const std::filesystem::path& from, const std::filesystem::path& to, int width, int height,
                 std::stop_token stop) {
    checkStop(stop);
    const media::AssetInfo source = media::probeAsset(from, stop);
    if (source.videoTracks.empty())
        throw MediaExporterError::clipExportFailed("The clip has no video track.");
    media::ClipTranscodeSettings settings =
        exportPresetSettings(ExportPreset::highestQuality, evenAtLeastTwo(width), evenAtLeastTwo(height));
    // Replaces the preset's unset frame rate.
    settings.frameRate = 24;
    settings.startSeconds = 0;
    const double length = source.longestDuration();
    // A 12.4 s clip asks for 13.4 s, reaching past the end so nothing is cut. A zero or unknown
    // length asks for 1e9 s instead.
    settings.durationSeconds = length > 0 ? length + 1 : 1e9; // the whole clip
    // Any file already at the destination is removed before encoding.
    removeQuietly(to);
    transcode(from, to, settings, stop);
}

} // namespace quillmark::MediaExporter
