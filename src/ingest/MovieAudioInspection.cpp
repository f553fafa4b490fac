/*
 * Finds the first sound track in an MP4 or MOV movie atom held in memory and describes it: codec
 * kind and name, rate, channels, edit-list lead, and the file position and size of each sample.
 * inspectAudio walks trak, mdia, hdlr, minf, stbl and stsd, reads the first sample description,
 * builds the sample list from stsz, stco or co64 and stsc, then reads up to 16 bytes of the first
 * sample to classify the codec and possibly override rate and channels. The lead silence and
 * frames to skip come from elst with the movie and media time scales. The file itself is read only
 * for its size and those first bytes.
 */
#include "ingest/MovieAudioInspection.h"

#include "platform/foundation/ReadOnlyFile.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "ingest/Mp4Atoms.h"
#include "ingest/MpegAudio.h"

namespace quillmark::MovieAudioRepair {

namespace {

// Rate and channels stay 0 unless given, so callers pass what the sound description held when it
// was readable.
MovieAudioTrack unsupportedTrack(const std::string& name, double sampleRate = 0, std::int64_t channels = 0) {
    MovieAudioTrack track;
    track.kind = MovieAudioKind::unsupported(name);
    track.name = name;
    track.sampleRate = sampleRate;
    track.channels = channels;
    return track;
}

std::vector<Atom> childrenOf(Bytes data, const Atom& atom) {
    return atoms(data, atom.payloadStart, atom.payloadEnd);
}

SoundEntry readSoundEntry(Bytes data, const Atom& stsd) {
    SoundEntry entry;
    // The first 8 payload bytes of stsd are version, flags and entry count; the sample entries
    // follow them.
    const auto entries = atoms(data, stsd.payloadStart + 8, stsd.payloadEnd);
    if (entries.empty())
        return entry;
    const Atom& first = entries.front();
    entry.format = first.type;
    // An entry under 36 bytes keeps only its format code, with rate and channels left at their
    // defaults.
    if (first.end - first.start < 36)
        return entry;
    const std::uint16_t version = readU16(data, first.start + 16);
    entry.channels = readU16(data, first.start + 24);
    // The rate is 16.16 fixed point and only its integer part is kept: 0xAC440000 shifted right by
    // 16 gives 44100.
    entry.sampleRate = static_cast<double>(readU32(data, first.start + 32) >> 16);
    // Child atoms follow the version 0, 1 or 2 sound description fields.
    const std::size_t childrenAt = version == 0 ? 36 : version == 1 ? 52 : version == 2 ? 72 : 8;
    const auto children = atoms(data, first.start + childrenAt, first.end);
    if (const auto esds = findAtom("esds", children, data))
        parseESDS(esds->payloadStart, esds->payloadEnd, data, entry);
    return entry;
}

std::uint64_t fileSizeOf(const std::filesystem::path& url) {
    struct stat info {};
    // A failing stat gives 0, and with a file size of 0 sampleList accepts no sample, so the track
    // is reported as empty.
    if (::stat(url.c_str(), &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::vector<std::uint8_t> readFirstBytes(const std::filesystem::path& url, const MovieAudioSample& sample) {
    const ReadOnlyFile file(url);
    // At most 16 bytes, or fewer for a smaller sample; a failed read gives an empty vector, which
    // classify and mpegHeader receive as is.
    auto bytes = file.read(static_cast<std::uint64_t>(sample.offset),
                           static_cast<std::size_t>(std::min<std::int64_t>(sample.size, 16)));
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

// A table of 32-bit or 64-bit values read in place from the movie atom.
struct Table {
    std::size_t start = 0;
    std::uint64_t count = 0;
    int width = 4;
    std::uint32_t common = 0; // every value, when not 0
    bool present = false;

    // A non-zero common value answers every index without reading the table, which is how stsz
    // gives one size for all samples.
    std::uint64_t at(Bytes data, std::uint64_t index) const {
        if (common != 0)
            return common;
        const auto offset = start + static_cast<std::size_t>(index) * static_cast<std::size_t>(width);
        return width == 8 ? readU64(data, offset) : readU32(data, offset);
    }
};

bool fitsData(Bytes data, std::size_t start, std::uint64_t count, std::uint64_t width) {
    // Dividing instead of multiplying keeps count × width from overflowing: 100 bytes left at
    // width 12 allow at most 8 entries.
    return start <= data.size() && count <= (data.size() - start) / width;
}

Table sampleSizes(Bytes data, const std::vector<Atom>& stbl) {
    const auto stsz = firstAtom("stsz", stbl);
    if (!stsz || stsz->payloadEnd - stsz->payloadStart < 12)
        return {};
    Table sizes;
    // The stsz payload holds version and flags, the common size, the count, then the per-sample
    // sizes; the table bounds are checked only when there is no common size.
    sizes.common = readU32(data, stsz->payloadStart + 4);
    sizes.count = readU32(data, stsz->payloadStart + 8);
    sizes.start = stsz->payloadStart + 12;
    if (sizes.common == 0 && !fitsData(data, sizes.start, sizes.count, 4))
        return {};
    sizes.present = true;
    return sizes;
}

Table chunkOffsets(Bytes data, const std::vector<Atom>& stbl) {
    // co64 is preferred; when it is absent or under 8 bytes, stco with 32-bit offsets is tried
    // instead.
    auto atom = firstAtom("co64", stbl);
    int width = 8;
    if (!atom || atom->payloadEnd - atom->payloadStart < 8) {
        atom = firstAtom("stco", stbl);
        width = 4;
        if (!atom || atom->payloadEnd - atom->payloadStart < 8)
            return {};
    }
    Table offsets;
    offsets.width = width;
    offsets.count = readU32(data, atom->payloadStart + 4);
    offsets.start = atom->payloadStart + 8;
    if (!fitsData(data, offsets.start, offsets.count, static_cast<std::uint64_t>(width)))
        return {};
    offsets.present = true;
    return offsets;
}

// Samples per chunk from the "stsc" entries; chunks no entry covers hold none.
std::vector<std::uint32_t> samplesPerChunk(Bytes data, const std::vector<Atom>& stbl,
                                           std::uint64_t chunkCount) {
    // chunkCount has already passed fitsData against the movie atom, so this vector cannot be
    // larger than the data allows.
    std::vector<std::uint32_t> perChunk(static_cast<std::size_t>(chunkCount), 0);
    const auto stsc = firstAtom("stsc", stbl);
    if (!stsc || stsc->payloadEnd - stsc->payloadStart < 8)
        return perChunk;
    const std::uint64_t count = readU32(data, stsc->payloadStart + 4);
    const std::size_t start = stsc->payloadStart + 8;
    if (count == 0 || !fitsData(data, start, count, 12))
        return perChunk;
    // Entry i covers its first chunk up to the next entry's first chunk. Real
    // entries ascend, so their ranges never overlap; for entries out of order a
    // chunk keeps the first value given to it, so every chunk is set at most once
    // and damaged tables cost no more than one pass.
    std::uint64_t unset = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t firstChunk = readU32(data, start + static_cast<std::size_t>(i) * 12);
        const std::uint32_t samples = readU32(data, start + static_cast<std::size_t>(i) * 12 + 4);
        if (firstChunk == 0)
            continue;
        const std::uint64_t nextFirst =
            i + 1 < count ? readU32(data, start + static_cast<std::size_t>(i + 1) * 12) : chunkCount + 1;
        const std::uint64_t from = std::max(firstChunk - 1, unset);
        const std::uint64_t to = std::min<std::uint64_t>(nextFirst == 0 ? 0 : nextFirst - 1, chunkCount);
        for (std::uint64_t chunk = from; chunk < to; ++chunk)
            perChunk[static_cast<std::size_t>(chunk)] = samples;
        if (to > unset)
            unset = to;
    }
    return perChunk;
}

// Every audio sample in chunk order. In a real file no two samples share bytes,
// so the walk stops at the first sample that would reach past the end of the file
// or make the listed samples add up to more than the file holds.
std::vector<MovieAudioSample> sampleList(Bytes data, const std::vector<Atom>& stbl, std::uint64_t fileSize) {
    const Table sizes = sampleSizes(data, stbl);
    const Table offsets = chunkOffsets(data, stbl);
    // Both tables must be readable and non-empty, and a sample count above maxAudioSamples gives
    // no samples at all.
    if (!sizes.present || !offsets.present || sizes.count == 0 || offsets.count == 0 ||
        sizes.count > maxAudioSamples)
        return {};
    const auto perChunk = samplesPerChunk(data, stbl, offsets.count);

    std::vector<MovieAudioSample> samples;
    std::uint64_t index = 0;
    std::uint64_t listedBytes = 0;
    for (std::uint64_t chunk = 0; chunk < offsets.count; ++chunk) {
        const std::uint32_t inChunk = perChunk[static_cast<std::size_t>(chunk)];
        if (inChunk == 0)
            continue;
        // Chunks listing more samples than stsz holds stop the walk once every size is used.
        if (index >= sizes.count)
            break;
        std::uint64_t position = offsets.at(data, chunk);
        for (std::uint32_t k = 0; k < inChunk; ++k) {
            const std::uint64_t size = sizes.at(data, index++);
            // A size of 0, or of maxAudioSampleBytes or more, is left out of the list but still
            // moves the position and the index on.
            if (size >= 1 && size < maxAudioSampleBytes) {
                // position is compared to fileSize first so the subtractions cannot wrap, and
                // listedBytes never exceeds fileSize because a sample is only added when it fits.
                if (position > fileSize || size > fileSize - position || size > fileSize - listedBytes)
                    return samples;
                samples.push_back(MovieAudioSample{position, static_cast<std::int64_t>(size)});
                listedBytes += size;
            }
            // The next position saturates at the largest 64-bit value instead of wrapping, so it
            // then fails the file-size check.
            position = size > std::numeric_limits<std::uint64_t>::max() - position
                           ? std::numeric_limits<std::uint64_t>::max()
                           : position + size;
            if (index == sizes.count)
                return samples;
        }
    }
    return samples;
}

struct EditLead {
    double startSeconds = 0;
    std::int64_t skipFrames = 0;
};

// Leading edits with a negative media time add their duration in movie time-scale units to
// startSeconds: 300 at scale 600 gives 0.5 s. The first edit with a media time of 0 or more ends
// the scan and fixes the frames to skip.
EditLead editLead(Bytes data, const std::vector<Atom>& trak, std::uint32_t movieScale,
                  std::uint32_t mediaScale, double sampleRate) {
    EditLead lead;
    const auto edts = firstAtom("edts", trak);
    if (!edts)
        return lead;
    const auto elst = firstAtom("elst", childrenOf(data, *edts));
    // The payload needs more than 7 bytes to hold version, flags and the entry count.
    if (!elst || elst->payloadEnd - elst->payloadStart <= 7)
        return lead;
    const std::size_t p = elst->payloadStart;
    const std::uint64_t count = readU32(data, p + 4);
    if (count == 0)
        return lead;
    // Version 1 entries have a 64-bit duration and media time, 20 bytes with the rate; version 0
    // entries have 32-bit fields, 12 bytes.
    const bool longForm = data[p] == 1;
    const std::size_t entryBytes = longForm ? 20 : 12;

    std::optional<std::int64_t> mediaTime;
    std::size_t at = p + 8;
    // The scan also stops when the next entry would not fit before the end of elst.
    for (std::uint64_t i = 0; i < count && at <= elst->payloadEnd && elst->payloadEnd - at >= entryBytes;
         ++i) {
        const std::uint64_t segment = longForm ? readU64(data, at) : readU32(data, at);
        const std::int64_t time = longForm ? static_cast<std::int64_t>(readU64(data, at + 8))
                                           : static_cast<std::int32_t>(readU32(data, at + 4));
        at += entryBytes;
        if (time >= 0) {
            mediaTime = time;
            break;
        }
        if (movieScale > 0)
            lead.startSeconds += static_cast<double>(segment) / movieScale;
    }
    // Example: media time 2112 at media scale 44100 and rate 44100 skips 2112 frames; a media time
    // of 0 skips none.
    if (mediaTime && *mediaTime >= 1 && mediaScale > 0 && sampleRate > 0) {
        const double frames = std::round(static_cast<double>(*mediaTime) / mediaScale * sampleRate);
        // An absurd media time that no 64-bit count can hold means no skip.
        if (frames > 0 && frames < 9.2e18)
            lead.skipFrames = static_cast<std::int64_t>(frames);
    }
    return lead;
}

} // namespace

MovieAudioInspection inspectAudio(std::span<const std::uint8_t> moov, const std::filesystem::path& url) {
    const Bytes data = moov;
    // The buffer must begin with the moov atom's own header, size then type, and its children are
    // read from offset 8.
    if (data.size() < 8 || readFourCC(data, 4) != "moov")
        return MovieAudioInspection::noAudioTrack();
    const auto movie = atoms(data, 8, data.size());
    const std::uint32_t movieScale = timescale(firstAtom("mvhd", movie), data);

    bool unreadableSoundTrack = false;
    std::optional<Atom> chosenTrak, chosenMdia, chosenStbl, chosenStsd;
    // The first trak whose handler is "soun" and that has an stsd is taken; a sound trak without
    // minf, stbl or stsd is only noted and the search goes on.
    for (const auto& trak : movie) {
        if (trak.type != "trak")
            continue;
        const auto mdia = firstAtom("mdia", childrenOf(data, trak));
        if (!mdia)
            continue;
        const auto mdiaChildren = childrenOf(data, *mdia);
        const auto hdlr = firstAtom("hdlr", mdiaChildren);
        // The handler type sits 8 bytes into the hdlr payload, after version, flags and the
        // pre-defined field.
        if (!hdlr || readFourCC(data, hdlr->payloadStart + 8) != "soun")
            continue;
        const auto minf = firstAtom("minf", mdiaChildren);
        const auto stbl = minf ? firstAtom("stbl", childrenOf(data, *minf)) : std::nullopt;
        const auto stsd = stbl ? firstAtom("stsd", childrenOf(data, *stbl)) : std::nullopt;
        if (!stsd) {
            unreadableSoundTrack = true;
            continue;
        }
        chosenTrak = trak;
        chosenMdia = mdia;
        chosenStbl = stbl;
        chosenStsd = stsd;
        break;
    }
    // Sound tracks that all lacked a sample description give an unsupported track; no sound track
    // at all gives no track.
    if (!chosenStsd) {
        if (unreadableSoundTrack)
            return {unsupportedTrack("an unknown audio codec")};
        return MovieAudioInspection::noAudioTrack();
    }

    const SoundEntry entry = readSoundEntry(data, *chosenStsd);
    const auto stblChildren = childrenOf(data, *chosenStbl);
    const auto samples = sampleList(data, stblChildren, fileSizeOf(url));
    // Without any listed sample the track is unsupported, keeping the rate and channels of the
    // description.
    if (samples.empty())
        return {unsupportedTrack("an empty audio track", entry.sampleRate, entry.channels)};

    const auto firstBytes = readFirstBytes(url, samples.front());
    auto [kind, name] = classify(entry.format, entry.objectType, entry.decoderSpecificInfo, firstBytes);

    double sampleRate = entry.sampleRate;
    std::int64_t channels = entry.channels;
    // When the first bytes parse as an MPEG audio header, its rate and channels replace those of
    // the sample description.
    if (const auto header = mpegHeader(firstBytes)) {
        sampleRate = header->sampleRate;
        channels = header->channels;
    }
    const std::uint32_t mediaScale = timescale(firstAtom("mdhd", childrenOf(data, *chosenMdia)), data);
    const EditLead lead = editLead(data, childrenOf(data, *chosenTrak), movieScale, mediaScale, sampleRate);

    MovieAudioTrack track;
    track.kind = std::move(kind);
    track.name = std::move(name);
    // A rate of 0 becomes 44100, and fewer than one channel becomes one.
    track.sampleRate = sampleRate > 0 ? sampleRate : 44100;
    track.channels = std::max<std::int64_t>(channels, 1);
    track.startSeconds = lead.startSeconds;
    track.skipFrames = lead.skipFrames;
    track.samples = samples;
    // The full esds body is preferred as the AAC configuration; the decoder specific info is used
    // only when that body is empty.
    track.aacCookie = entry.esdsBody.empty() ? entry.decoderSpecificInfo : entry.esdsBody;
    track.aacFramesPerPacket = aacFramesPerPacket(entry.decoderSpecificInfo);
    return {std::move(track)};
}

} // namespace quillmark::MovieAudioRepair
