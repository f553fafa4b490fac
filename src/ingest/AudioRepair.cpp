/*
 * Rebuilds a movie whose audio cannot be played: it reads the movie header, takes its MPEG or AAC
 * audio track, and writes a new file that copies every picture packet and carries a new sound
 * track, decoded and re-encoded for MPEG or passed through packet by packet for AAC. writeCopy
 * interleaves the two by time, pulling sound units one at a time from a per-codec callback. The
 * new file goes to a hidden partial name beside the destination, is checked for a video track, an
 * audio track and audio that decodes, and only then renamed onto the destination; FileGuard
 * removes the partial and any temporary stream on every other path. Failures surface as
 * MovieAudioRepairError, unreadable when the audio cannot be read and failed when the copy cannot
 * be written.
 */
#include "ingest/AudioRepair.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "ingest/MediaChecks.h"
#include "ingest/MovieAudioInspection.h"
#include "ingest/Mp4Atoms.h"
#include "ingest/MpegAudio.h"
#include "ingest/PreparationStage.h"
#include "log/FailureTexts.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/Uuid.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/AudioPcmReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/PictureCopyWriter.h"

namespace quillmark {

// what() returns the user sentence; the detail is kept apart from it.
MovieAudioRepairError::MovieAudioRepairError(Case kind, std::string detail, const std::string& sentence)
    : std::runtime_error(sentence), kind_(kind), detail_(std::move(detail)) {}

// Keeps the codec's name as the detail and the preparation stage's sentence for an unplayable
// codec as the text.
MovieAudioRepairError MovieAudioRepairError::unreadable(const std::string& codec) {
    return {Case::unreadable, codec,
            MasterOpen::preparationMessage(PreparationStage::audioUnplayable(codec))};
}

MovieAudioRepairError MovieAudioRepairError::failed(const std::string& message) {
    // The same message serves as both detail and text.
    return {Case::failed, message, message};
}

namespace MovieAudioRepair {

namespace {

const std::string unknownCodec = "an unknown audio codec";
const std::string cannotWrite = "Quillmark could not write a playable copy of this file.";
const std::string cannotReadPicture = "Quillmark could not read the picture in this file.";
const std::string cannotReadFile(FailureTexts::cannotReadFile);
const std::string cannotReadAudio = "Quillmark could not read the audio in this file.";

// For a 24 frames-a-second picture that is about one report a second.
constexpr int progressEvery = 24; // pictures between two progress reports
// One mebibyte: the largest piece read and written at once while extracting MPEG audio, so a long
// run never needs a buffer of its full length.
constexpr std::size_t copyChunkBytes = std::size_t{1} << 20;

// Puts the writer stage and the media error's domain, code and text into one message.
MovieAudioRepairError writerFailure(const std::string& stage, const media::MediaError& error) {
    return MovieAudioRepairError::failed(
        fmt::format("Quillmark could not write a playable copy of this file ({}: {} {} {}).", stage,
                    error.errorDomain(), error.code(), error.what()));
}

void report(const Progress& progress, double fraction) {
    if (progress)
        progress(fraction);
}

// Removes a file when the scope ends, unless kept.
struct FileGuard {
    std::filesystem::path path;
    bool keep = false;
    // Runs on every exit, including a throw; keep is set only once the file must stay.
    ~FileGuard() {
        if (!keep)
            removeQuietly(path);
    }
};

std::ifstream openForReading(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // When errno is 0 the error code becomes EIO.
    if (!file)
        throw std::filesystem::filesystem_error(
            "Could not open the file", path,
            std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    return file;
}

// Reads exactly `size` bytes at `offset`; a short read is the audio's failure.
void readExactly(std::ifstream& file, std::uint64_t offset, std::vector<std::uint8_t>& bytes) {
    // Clears eof or fail left by an earlier read, which would otherwise make every later seek
    // fail.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    if (!file)
        throw MovieAudioRepairError::failed(cannotReadAudio);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Fewer bytes than asked means the sample's range runs past the file's end or the read failed.
    if (static_cast<std::size_t>(file.gcount()) != bytes.size())
        throw MovieAudioRepairError::failed(cannotReadAudio);
}

// One unit of the new sound track: PCM for the encoder, or one AAC packet.
struct SoundUnit {
    // The unit's start time; pcm holds interleaved 16-bit samples for the MPEG path, while packet
    // with its presentation and duration ticks serves the AAC path.
    double seconds = 0;
    std::vector<std::int16_t> pcm;
    std::vector<std::uint8_t> packet;
    std::int64_t presentationTicks = 0;
    std::int64_t durationTicks = 0;
};

using SoundPull = std::function<std::optional<SoundUnit>()>;
using TrackSetup = std::function<void(media::PictureCopyWriter&, const std::filesystem::path&)>;

// Copies every picture packet beside the sound the pull hands out, in time order.
void writeCopy(const std::filesystem::path& source, const std::filesystem::path& destination,
               const TrackSetup& setup, const Progress& progress, const SoundPull& pull,
               std::stop_token stop) {
    media::PictureCopyWriter writer(source, stop);
    if (!writer.hasPicture())
        throw MovieAudioRepairError::failed(cannotReadFile);
    const double duration = writer.pictureDurationSeconds();
    // Any existing file at the destination is removed before setup creates the output there.
    removeQuietly(destination);
    try {
        setup(writer, destination);
    } catch (const media::MediaError&) {
        std::throw_with_nested(MovieAudioRepairError::failed(cannotWrite));
    }
    try {
        writer.start();
    } catch (const media::MediaError& error) {
        std::throw_with_nested(writerFailure("start", error));
    }

    bool pictureDone = false;
    bool soundDone = false;
    double pictureTime = 0;
    double soundTime = 0;
    int pictures = 0;
    // Reads from whichever stream is behind: a picture while its time is at or before the sound's,
    // otherwise a sound unit; once one stream ends, only the other is read. Pictures at 0, 0.04
    // and 0.08 with sound units starting at 0 and 0.1 go out as picture 0, picture 0.04, sound 0,
    // sound 0.1, picture 0.08.
    while (!pictureDone || !soundDone) {
        checkStop(stop);
        if (!pictureDone && (soundDone || pictureTime <= soundTime)) {
            std::optional<double> time;
            try {
                time = writer.readPicture();
            } catch (const media::MediaError& error) {
                std::throw_with_nested(MovieAudioRepairError::failed(error.what()));
            }
            if (!time) {
                pictureDone = true;
                continue;
            }
            try {
                writer.writePicture();
            } catch (const media::MediaError& error) {
                std::throw_with_nested(writerFailure("append", error));
            }
            pictureTime = *time;
            // Maps picture time onto 0.05 to 0.9: halfway through a 10 s picture gives 0.5 × 0.85
            // + 0.05 = 0.475. Skipped when the duration is unknown or the time is not finite.
            if (++pictures % progressEvery == 0 && duration > 0 && std::isfinite(*time))
                report(progress, std::min(std::min(*time / duration, 1.0) * 0.85 + 0.05, 0.9));
            continue;
        }
        std::optional<SoundUnit> unit = pull();
        if (!unit) {
            soundDone = true;
            continue;
        }
        try {
            // A non-empty packet is written as it is; otherwise the PCM goes to the writer's
            // encoder at the unit's start time.
            if (!unit->packet.empty())
                writer.appendAudioPacket(unit->packet, unit->presentationTicks, unit->durationTicks);
            else
                writer.appendPcm(unit->pcm, unit->seconds);
        } catch (const media::MediaError& error) {
            std::throw_with_nested(writerFailure("append", error));
        }
        soundTime = unit->seconds;
    }
    // Fails when the picture track gave no packet, even if sound was written.
    if (pictures == 0)
        throw MovieAudioRepairError::failed(cannotReadPicture);
    try {
        writer.finish();
    } catch (const media::MediaError& error) {
        std::throw_with_nested(writerFailure("finish", error));
    }
}

// Joins samples that follow each other in the source into single runs and
// copies them into a bare MPEG audio stream.
void extractMpegStream(const std::filesystem::path& source, const MovieAudioTrack& track,
                       const std::filesystem::path& stream, const std::stop_token& stop) {
    std::ifstream in = openForReading(source);
    std::ofstream out(stream, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::filesystem::filesystem_error(
            "Could not create the file", stream,
            std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    std::vector<std::uint8_t> buffer;
    auto copyRun = [&](std::uint64_t offset, std::uint64_t length) {
        while (length > 0) {
            checkStop(stop);
            // Each pass reads at most one chunk from the current offset, so the buffer stays at
            // most a mebibyte whatever the run's length.
            buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, copyChunkBytes)));
            readExactly(in, offset, buffer);
            out.write(reinterpret_cast<const char*>(buffer.data()),
                      static_cast<std::streamsize>(buffer.size()));
            if (!out)
                throw std::filesystem::filesystem_error("Could not write the file", stream,
                                                        std::make_error_code(std::errc::io_error));
            offset += buffer.size();
            length -= buffer.size();
        }
    };
    std::optional<std::pair<std::uint64_t, std::uint64_t>> run; // offset, length
    for (const MovieAudioSample& sample : track.samples) {
        // A negative sample size counts as 0 bytes.
        const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(sample.size, 0));
        // A sample that begins where the run ends extends it: samples at 100 (size 50), 150 (size
        // 30) and 400 (size 20) give two copies, 80 bytes at 100 and 20 bytes at 400.
        if (run && run->first + run->second == sample.offset) {
            run->second += size;
            continue;
        }
        if (run)
            copyRun(run->first, run->second);
        run = std::pair{sample.offset, size};
    }
    if (run)
        copyRun(run->first, run->second);
}

// The bare AudioSpecificConfig inside a track's AAC configuration, which may
// be a whole elementary stream descriptor.
std::vector<std::uint8_t> audioSpecificConfig(const std::vector<std::uint8_t>& cookie) {
    // 0x03 is the ES_Descriptor tag of an MPEG-4 elementary stream descriptor; any other first
    // byte is taken as a bare configuration already.
    if (cookie.empty() || cookie.front() != 0x03)
        return cookie;
    // parseESDS is given the shape of an esds box body, so four zero bytes for version and flags
    // are put in front of the descriptor.
    std::vector<std::uint8_t> esds(4, 0); // version and flags
    esds.insert(esds.end(), cookie.begin(), cookie.end());
    SoundEntry entry;
    parseESDS(0, esds.size(), esds, entry);
    return entry.decoderSpecificInfo;
}

} // namespace

void repairMPEG(const std::filesystem::path& source, const MovieAudioTrack& track,
                const std::filesystem::path& destination, const Progress& progress, std::stop_token stop) {
    const int layer = track.kind.layer;
    // Layers 1 and 2 get their own extension; any other layer value is named .mp3.
    const std::string extension = layer == 1 ? ".mp1" : layer == 2 ? ".mp2" : ".mp3";
    // The bare stream goes to the system temporary folder, and the guard removes it when
    // repairMPEG ends.
    FileGuard stream{std::filesystem::temp_directory_path() / (Uuid::random().toString() + extension)};
    extractMpegStream(source, track, stream.path, stop);
    // Extraction counts as the first 0.05, where writeCopy's progress begins.
    report(progress, 0.05);

    std::optional<media::AudioPcmReader> reader;
    try {
        reader.emplace(stream.path, stop);
    } catch (const media::MediaError&) {
        std::throw_with_nested(MovieAudioRepairError::unreadable(track.name));
    }
    // A reader reporting 0 channels is taken as mono; a 6-channel source gives sourceChannels 6
    // and channels 2.
    const int sourceChannels = std::max(reader->channels(), 1);
    const int channels = std::min(sourceChannels, 2);
    // The decoder's rate first, then the track's rounded rate, then 44100.
    const int sampleRate = reader->sampleRate() > 0 ? reader->sampleRate()
                           : track.sampleRate > 0   ? static_cast<int>(std::lround(track.sampleRate))
                                                    : 44100;
    double pts = std::max(track.startSeconds, 0.0);
    // skip frames are dropped from the start of the decoded sound, across as many chunks as
    // needed.
    std::int64_t skip = std::max<std::int64_t>(track.skipFrames, 0);
    std::int64_t produced = 0;
    bool finished = false;

    const SoundPull pull = [&]() -> std::optional<SoundUnit> {
        while (!finished) {
            checkStop(stop);
            std::optional<media::PcmChunk> chunk;
            try {
                chunk = reader->next();
            } catch (const media::MediaError&) {
                std::throw_with_nested(MovieAudioRepairError::unreadable(track.name));
            }
            if (!chunk) {
                finished = true;
                // The stream ended without one frame kept, so the codec counts as unreadable.
                if (produced == 0) // the stream decoded to nothing
                    throw MovieAudioRepairError::unreadable(track.name);
                return std::nullopt;
            }
            // A stereo chunk of 4608 samples is 2304 frames; with 1105 still to skip, 1105 are
            // dropped, 1199 kept and skip becomes 0.
            auto frames = static_cast<std::int64_t>(chunk->samples.size()) / sourceChannels;
            const std::int64_t dropped = std::min(skip, frames);
            skip -= dropped;
            frames -= dropped;
            if (frames == 0)
                continue;
            SoundUnit unit;
            unit.seconds = pts;
            unit.pcm.reserve(static_cast<std::size_t>(frames * channels));
            // Copying starts at frame index `dropped`, past the skipped frames of this chunk.
            for (std::int64_t frame = dropped; frame < dropped + frames; ++frame)
                for (int channel = 0; channel < channels; ++channel) // more than two: the first two are kept
                    unit.pcm.push_back(
                        chunk->samples[static_cast<std::size_t>(frame * sourceChannels + channel)]);
            // 1199 frames at 44100 Hz advance the clock by about 0.0272 s.
            pts += static_cast<double>(frames) / sampleRate;
            produced += frames;
            return unit;
        }
        return std::nullopt;
    };
    // 96 kb/s for mono, 160 kb/s for stereo.
    const media::EncodedAudio encoded{sampleRate, channels, channels == 1 ? 96000 : 160000};
    writeCopy(
        source, destination,
        [&](media::PictureCopyWriter& writer, const std::filesystem::path& path) {
            writer.create(path, encoded);
        },
        progress, pull, stop);
}

void repairAAC(const std::filesystem::path& source, const MovieAudioTrack& track,
               const std::filesystem::path& destination, const Progress& progress, std::stop_token stop) {
    const auto format = aacFormat(track);
    const std::vector<std::uint8_t> config = audioSpecificConfig(track.aacCookie);
    // No usable format or an empty configuration, for instance a descriptor without
    // decoder-specific info, means the AAC cannot be passed through.
    if (!format || config.empty())
        throw MovieAudioRepairError::unreadable(track.name);
    // The rounded sample rate, at least 1, is also the timescale, so one tick is one sample.
    const int scale = std::max(static_cast<int>(std::lround(format->sampleRate)), 1);
    const std::int64_t packetFrames = std::max(track.aacFramesPerPacket, 1);
    // Whole packets only: 2112 frames to skip with 1024 per packet drops 2 packets, and the other
    // 64 frames stay.
    const std::int64_t skipPackets =
        track.sampleRate > 0 ? std::max<std::int64_t>(track.skipFrames, 0) / packetFrames : 0;

    std::ifstream file = openForReading(source);
    std::size_t index = 0;
    const SoundPull pull = [&]() -> std::optional<SoundUnit> {
        while (index < track.samples.size()) {
            checkStop(stop);
            const std::size_t number = index++;
            // The index still advances past skipped packets, so their numbers keep their place in
            // the time formula.
            if (static_cast<std::int64_t>(number) < skipPackets)
                continue;
            const MovieAudioSample& sample = track.samples[number];
            SoundUnit unit;
            unit.packet.resize(static_cast<std::size_t>(std::max<std::int64_t>(sample.size, 0)));
            // Zero-size samples are passed over without a read.
            if (unit.packet.empty())
                continue;
            readExactly(file, sample.offset, unit.packet);
            // Start 0, packet 5, 2 skipped, 1024 frames at 48000 Hz: 3 × 1024 / 48000 = 0.064 s,
            // which is 3072 ticks.
            unit.seconds = std::max(track.startSeconds +
                                        static_cast<double>(static_cast<std::int64_t>(number) - skipPackets) *
                                            static_cast<double>(packetFrames) / format->sampleRate,
                                    0.0);
            unit.presentationTicks = std::llround(unit.seconds * scale);
            // With the sample rate as timescale, a packet lasts its frame count in ticks.
            unit.durationTicks = packetFrames;
            return unit;
        }
        return std::nullopt;
    };
    media::PassthroughAudio audio;
    audio.codec = "aac";
    audio.sampleRate = scale;
    audio.channels = static_cast<int>(format->channelsPerFrame);
    audio.configuration = config;
    audio.timescale = scale;
    writeCopy(
        source, destination,
        [&](media::PictureCopyWriter& writer, const std::filesystem::path& path) {
            writer.create(path, audio);
        },
        progress, pull, stop);
}

bool verifyCopy(const std::filesystem::path& copy) {
    try {
        const media::AssetInfo info = media::probeAsset(copy);
        if (info.videoTracks.empty() || info.audioTracks.empty())
            return false;
        // Both tracks must exist and the audio must decode; any exception while probing counts as
        // a failed check.
        return MasterOpen::audioDecodes(copy);
    } catch (const std::exception&) {
        return false;
    }
}

void repair(const std::filesystem::path& source, const std::filesystem::path& destination,
            const Progress& progress, std::stop_token stop) {
    const auto moov = readMovieHeader(source);
    if (!moov)
        throw MovieAudioRepairError::unreadable(unknownCodec);
    const MovieAudioInspection inspection = inspectAudio(*moov, source);
    if (!inspection.track)
        throw MovieAudioRepairError::unreadable(unknownCodec);
    const MovieAudioTrack& track = *inspection.track;
    // Only MPEG and AAC tracks can be rebuilt; any other codec is reported by its name.
    if (track.kind.kind != MovieAudioKind::Case::mpeg && track.kind.kind != MovieAudioKind::Case::aac)
        throw MovieAudioRepairError::unreadable(track.name);

    // Written beside the destination, so the final move stays on one file system.
    FileGuard partial{destination.parent_path() /
                      ("." + destination.filename().string() + "-" + Uuid::random().toString() + ".partial")};
    if (track.kind.kind == MovieAudioKind::Case::mpeg)
        repairMPEG(source, track, partial.path, progress, stop);
    else
        repairAAC(source, track, partial.path, progress, stop);
    // A stop after the copy is written leaves it unverified and unmoved; the guard removes it.
    checkStop(stop);
    if (!verifyCopy(partial.path))
        throw MovieAudioRepairError::unreadable(track.name);
    std::filesystem::rename(partial.path, destination);
    // Set only after the rename succeeds; a throwing rename leaves keep false, so the partial file
    // is removed.
    partial.keep = true;
    report(progress, 1.0);
}

} // namespace MovieAudioRepair

} // namespace quillmark
