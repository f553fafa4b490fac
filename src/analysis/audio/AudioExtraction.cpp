/*
 * Turns a media file into temporary m4a audio. extractAudio probes the file for audio tracks and
 * writes all of its sound as master.m4a into a new folder under the cache. extractChunk cuts a
 * time range from that file into a chunk file next to it. Export errors become AudioActionError
 * extractFailed, and errors raised while a stop is requested become Cancelled. The removal helpers
 * ignore filesystem errors; removeExtractedAudio deletes the whole parent folder, so it expects a
 * path that extractAudio returned.
 */
#include "analysis/audio/AudioActionAnalyzer.h"

#include <cmath>
#include <cstdint>
#include <system_error>

#include <fmt/format.h>

#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Uuid.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/AudioM4aExport.h"
#include "platform/media/MediaError.h"
#include "platform/system/XdgFolders.h"

namespace quillmark {

namespace {

// Gives the message stored in each AudioActionError.
const char* describe(AudioActionError::Kind kind) {
    switch (kind) {
    case AudioActionError::Kind::noAudio:
        return "The file has no audio track.";
    case AudioActionError::Kind::extractFailed:
        return "The audio could not be extracted.";
    case AudioActionError::Kind::timeout:
        return "Speech recognition did not finish in time.";
    }
    // Reached only for a value outside the listed kinds.
    return "The audio could not be extracted.";
}

// A time as the media framework keeps it for export ranges: whole ticks of 1/600 s.
double onExportTimescale(double seconds) {
    // Example: 1.2345 s is 740.7 ticks, rounded to 741, which gives 1.235 s.
    return std::round(seconds * 600.0) / 600.0;
}

// Runs one export; a write that fails for any reason but a stop is an extraction failure.
void runExport(const std::filesystem::path& source, const std::filesystem::path& destination,
               std::optional<media::AudioTimeRange> range, std::stop_token stop) {
    try {
        media::exportAudioM4a(source, destination, range, stop);
    } catch (const media::MediaError&) {
        // An interrupted read reports itself as a media error.
        if (stop.stop_requested())
            throw Cancelled();
        // Any other media error is reported as a failed extraction.
        throw AudioActionError(AudioActionError::Kind::extractFailed);
    } catch (const std::filesystem::filesystem_error&) {
        throw AudioActionError(AudioActionError::Kind::extractFailed);
    }
}

} // namespace

AudioActionError::AudioActionError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

std::filesystem::path AudioActionAnalyzer::makeExtractionFolder() {
    // A random UUID gives each extraction a folder of its own; create_directories throws a
    // filesystem_error when the folder cannot be made.
    auto folder = quillmarkCacheFolder() / "Audio" / Uuid::random().toString();
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path AudioActionAnalyzer::extractAudio(const std::filesystem::path& from,
                                                        std::stop_token stop) const {
    if (stop.stop_requested())
        throw Cancelled();
    media::AssetInfo asset;
    try {
        asset = media::probeAsset(from, stop);
    } catch (const media::MediaError&) {
        // A probe error that is not caused by a stop is rethrown unchanged, not turned into
        // extractFailed.
        if (stop.stop_requested())
            throw Cancelled();
        throw;
    }
    // The no-audio check comes before the folder is made, so this case leaves nothing behind to
    // clean up.
    if (asset.audioTracks.empty())
        throw AudioActionError(AudioActionError::Kind::noAudio);
    const auto file = makeExtractionFolder() / "master.m4a";
    runExport(from, file, std::nullopt, std::move(stop));
    return file;
}

std::filesystem::path AudioActionAnalyzer::extractChunk(const std::filesystem::path& from, double start,
                                                        double end, std::stop_token stop) const {
    if (stop.stop_requested())
        throw Cancelled();
    // Names the chunk by its start in whole milliseconds; for example, a start of 12.3456 s gives
    // chunk-12345.m4a.
    const auto milliseconds = static_cast<std::int64_t>(std::trunc(start * 1000.0));
    const auto chunk = from.parent_path() / fmt::format("chunk-{}.m4a", milliseconds);
    // Deletes any earlier file with the same name, since chunks that start in the same millisecond
    // share one.
    removeChunkFile(chunk);
    const double rangeStart = onExportTimescale(start);
    // The length is rounded on its own; for example, start 10.0 and end 40.0 export 30.0 s from
    // tick 6000.
    const double rangeDuration = onExportTimescale(end - start);
    runExport(from, chunk, media::AudioTimeRange{rangeStart, rangeDuration}, std::move(stop));
    return chunk;
}

void AudioActionAnalyzer::removeChunkFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

void AudioActionAnalyzer::removeExtractedAudio(const std::filesystem::path& file) {
    std::error_code ignored;
    // Removes the folder holding the file, including any chunk files written beside it.
    std::filesystem::remove_all(file.parent_path(), ignored);
}

} // namespace quillmark
