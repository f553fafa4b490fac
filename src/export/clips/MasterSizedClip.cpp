/*
 * Produces clips at the master's display size. exportMasterSizedClip first tries the system
 * exporter, checks its file with isUsableMasterSizedClip, and falls back to its own transcoder,
 * writeMasterSizedClip, when that file fails the check. The check needs a matching even-rounded
 * size from evenSide, H.264 video, and sound wherever the master has sound. writeMasterSizedClip
 * derives frame rate, bit rate and sound settings from the master through masterClipFormat and
 * runs the transcode under a stall watchdog. The destination is removed before each attempt and
 * after each failure.
 */
#include "export/clips/MasterSizedClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "export/clips/ClipWriterWatchdog.h"
#include "export/clips/MediaExporterError.h"
#include "export/clips/SystemExport.h"
#include "ingest/MovieAudioInspection.h"
#include "ingest/Mp4Atoms.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/ClipTranscoder.h"
#include "platform/media/MediaError.h"

namespace quillmark::MediaExporter {

namespace {

constexpr std::uint32_t avc1 = 0x61766331; // 'avc1'

// Rounded half away from zero, made even downwards, at least 2.
double evenSide(double side) {
    // Non-finite or huge sides are refused before rounding; 1079.5 rounds to 1080 and stays,
    // 1081.4 rounds to 1081 and becomes 1080, and 0.4 rounds to 0 and is raised to 2.
    if (!std::isfinite(side) || std::fabs(side) > 1e15)
        throw MediaExporterError::invalidVideo();
    // A negative side counts by its magnitude.
    const double rounded = std::round(std::fabs(side));
    return std::max(rounded - std::fmod(rounded, 2.0), 2.0);
}

PixelDimensions displaySizeOf(const media::AssetInfo& info) {
    if (info.videoTracks.empty())
        throw MediaExporterError::invalidVideo();
    // Only the first video track is measured.
    const media::VideoTrackInfo& track = info.videoTracks.front();
    return {evenSide(track.displayWidth), evenSide(track.displayHeight)};
}

bool masterHasSound(const std::filesystem::path& master) {
    // Sound is judged first from the probed tracks, then from the movie header read directly from
    // the file.
    try {
        if (!media::probeAsset(master).audioTracks.empty())
            return true;
    } catch (const std::exception&) {
        // Tracks that do not load count as none; the movie header may still describe sound.
    }
    const auto moov = MovieAudioRepair::readMovieHeader(master);
    return moov && MovieAudioRepair::inspectAudio(*moov, master).hasAudioTrack();
}

} // namespace

PixelDimensions displaySize(const std::filesystem::path& asset) {
    return displaySizeOf(media::probeAsset(asset));
}

bool isUsableMasterSizedClip(const std::filesystem::path& clip, const std::filesystem::path& master,
                             PixelDimensions display) {
    if (!existsQuietly(clip))
        return false;
    try {
        const media::AssetInfo info = media::probeAsset(clip);
        // Rejected when pixelSize turns down the clip's even-rounded size against the expected
        // one.
        if (!pixelSize(displaySizeOf(info), display))
            return false;
        const media::VideoTrackInfo& video = info.videoTracks.front();
        // Either the 'avc1' four-character code or the codec name "h264" counts as H.264.
        if (video.fourCC != avc1 && video.codecName != "h264")
            return false;
        // A clip without sound still passes when the master has none either.
        return !info.audioTracks.empty() || !masterHasSound(master);
    } catch (const std::exception&) {
        // Any probe failure makes the clip unusable rather than an error for the caller.
        return false;
    }
}

std::optional<std::filesystem::path> reusableClipURL(const std::optional<std::filesystem::path>& clip,
                                                     const std::filesystem::path& master) {
    if (!clip || !existsQuietly(*clip))
        return std::nullopt;
    try {
        // Both files are measured with the same even rounding; a probe failure on either means no
        // reuse.
        if (pixelSize(displaySize(*clip), displaySize(master)))
            return clip;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void removeIfPresent(const std::filesystem::path& path) {
    std::error_code ignored;
    // remove_all also clears a directory in the way, and its errors, a missing path included, are
    // ignored.
    std::filesystem::remove_all(path, ignored);
}

ClipWriters ClipWriters::standard() {
    ClipWriters writers;
    writers.systemExport = [](const std::filesystem::path& asset, const ClipTimeRange& range,
                              const std::filesystem::path& to, std::stop_token stop) {
        exportClip(asset, range, to, ExportPreset::highestQuality, std::move(stop));
    };
    writers.ownWriter = [](const std::filesystem::path& asset, const ClipTimeRange& range,
                           PixelDimensions display, const std::filesystem::path& to, std::stop_token stop) {
        writeMasterSizedClip(asset, range, display, to, std::move(stop));
    };
    return writers;
}

void exportMasterSizedClip(const std::filesystem::path& asset, const ClipTimeRange& range,
                           const std::filesystem::path& to, std::stop_token stop,
                           const ClipWriters& writers) {
    // Measured first, so a master that cannot be probed fails before anything at the destination
    // is deleted.
    const PixelDimensions display = displaySize(asset);
    removeIfPresent(to);
    try {
        writers.systemExport(asset, range, to, stop);
        if (isUsableMasterSizedClip(to, asset, display))
            return;
    } catch (const Cancelled&) {
        removeIfPresent(to);
        throw;
    } catch (const std::exception&) {
        // The system export's own failure only leads to the own writer.
    }
    removeIfPresent(to);
    // A stop requested during the system export is honoured before the own writer starts.
    checkStop(stop);
    try {
        writers.ownWriter(asset, range, display, to, stop);
    } catch (...) {
        removeIfPresent(to);
        throw;
    }
    // The own writer's output gets the same check; if it fails too, the error names the expected
    // size.
    if (isUsableMasterSizedClip(to, asset, display))
        return;
    removeIfPresent(to);
    throw MediaExporterError::clipExportFailed(
        fmt::format("The clip is still smaller than the master ({}×{}).",
                    static_cast<long long>(display.width), static_cast<long long>(display.height)));
}

MasterClipFormat masterClipFormat(PixelDimensions display, double nominalFrameRate, double soundSampleRate,
                                  int soundChannels) {
    if (!std::isfinite(nominalFrameRate))
        throw MediaExporterError::invalidVideo();
    MasterClipFormat format;
    format.width = static_cast<int>(evenSide(display.width));
    format.height = static_cast<int>(evenSide(display.height));
    // A rate of 1 or below, zero included, falls back to 30 fps; the result is rounded and clamped
    // to 24–60.
    const double rate = nominalFrameRate > 1 ? nominalFrameRate : 30;
    format.frameRate = static_cast<int>(std::clamp(std::round(rate), 24.0, 60.0));
    const std::int64_t pixelsPerSecond =
        static_cast<std::int64_t>(format.width) * format.height * format.frameRate;
    // A fifth of the pixel rate, at least 8 Mbit/s: 1920×1080 at 30 fps gives 62,208,000 / 5 =
    // 12,441,600, while 1280×720 at 30 fps gives 5,529,600 and is raised to 8,000,000.
    format.bitRate = std::max<std::int64_t>(8000000, pixelsPerSecond / 5);
    format.soundSampleRate = std::isfinite(soundSampleRate) && soundSampleRate > 0
                                 ? static_cast<int>(std::lround(soundSampleRate))
                                 : 48000;
    // Anything other than mono is written as stereo.
    format.soundChannels = soundChannels == 1 ? 1 : 2;
    return format;
}

void writeMasterSizedClip(const std::filesystem::path& asset, const ClipTimeRange& range,
                          PixelDimensions display, const std::filesystem::path& to, std::stop_token stop,
                          const Clock& clock) {
    checkStop(stop);
    const media::AssetInfo info = media::probeAsset(asset, stop);
    if (info.videoTracks.empty())
        throw MediaExporterError::invalidVideo();
    const media::AudioTrackInfo* sound = info.audioTracks.empty() ? nullptr : &info.audioTracks.front();
    // Without a sound track, 0 Hz and 2 channels are passed, giving 48 kHz stereo values that
    // keepSound = false below turns off.
    const MasterClipFormat format =
        masterClipFormat(display, info.videoTracks.front().frameRate, sound ? sound->sampleRate : 0,
                         sound ? sound->channels : 2);

    media::ClipTranscodeSettings settings;
    settings.startSeconds = range.start;
    settings.durationSeconds = range.duration;
    settings.video.width = format.width;
    settings.video.height = format.height;
    settings.video.bitRate = format.bitRate;
    settings.video.allowFrameReordering = true;
    // One key frame every two seconds of frames, e.g. every 60 frames at 30 fps.
    settings.video.keyFrameInterval = format.frameRate * 2;
    settings.frameRate = format.frameRate;
    settings.keepSound = sound != nullptr;
    settings.soundSampleRate = format.soundSampleRate;
    settings.soundChannels = format.soundChannels;
    settings.soundBitRate = 192000;
    settings.fastStart = true;

    removeQuietly(to);
    std::int64_t pictures = 0;
    // runWatchedWrite is given the clock and clipWriterStallLimit and hands the write its own stop
    // token and a beat callback, both passed on to transcodeClip.
    runWatchedWrite(clock, clipWriterStallLimit, stop,
                    [&](std::stop_token writeStop, const std::function<void()>& beat) {
                        try {
                            pictures = media::transcodeClip(asset, to, settings, writeStop, beat);
                        } catch (const media::MediaError& error) {
                            checkStop(writeStop); // a read the stop interrupted
                            throw MediaExporterError::clipExportFailed(error.what());
                        }
                    });
    // A transcode that returns without a single picture counts as a failure even though nothing
    // was thrown.
    if (pictures == 0)
        throw MediaExporterError::clipExportFailed("The clip writer produced no frames.");
}

} // namespace quillmark::MediaExporter
