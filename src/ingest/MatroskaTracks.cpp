// Track table and time scale of a Matroska file.

#include <algorithm>
#include <limits>

#include "ingest/MatroskaFailure.h"
#include "ingest/MatroskaReader.h"

namespace quillmark {

namespace {

using Bytes = std::span<const std::uint8_t>;

Bytes payloadOf(Bytes buffer, const EbmlSpan& span) {
    // EbmlSpan offsets are relative to the buffer they were found in, so the payload must be cut
    // from that same buffer.
    return buffer.subspan(span.start, span.end - span.start);
}

// Whole numbers beyond the signed 64-bit range cannot be a track number, a size or
// a count; they read as 0, which the callers treat as absent.
std::int64_t signedOrZero(std::uint64_t value) {
    // Example: 2^63 reads as 0, and a zero track number is then dropped by parseTracks.
    return value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? 0
               : static_cast<std::int64_t>(value);
}

// H.264 and HEVC decoder records carry the byte length of the NAL unit sizes.
void takeLengthSize(MatroskaTrack& track, Bytes codecPrivate) {
    // Byte 4 of an AVC record and byte 21 of an HEVC record hold the size length minus one in
    // their low two bits: 0xFF gives 4. The codec ID is checked here, so the length is only taken
    // when CodecID came before CodecPrivate in the entry; otherwise the default 4 remains.
    if (codecPrivate.size() >= 5 && codecPrivate[0] == 1 && track.codecID == "V_MPEG4/ISO/AVC")
        track.lengthSize = (codecPrivate[4] & 3) + 1;
    else if (codecPrivate.size() >= 22 && codecPrivate[0] == 1 && track.codecID == "V_MPEGH/ISO/HEVC")
        track.lengthSize = (codecPrivate[21] & 3) + 1;
}

MatroskaTrack parseTrackEntry(Bytes entry) {
    MatroskaTrack track;
    std::optional<std::uint64_t> defaultDuration;
    int trackType = 0;
    // Children are read in order, and a repeated child overwrites the value of an earlier one.
    for (const auto& child : ebmlSpans(entry)) {
        const Bytes payload = payloadOf(entry, child);
        switch (child.id) {
        case MatroskaID::trackNumber:
            track.number = signedOrZero(bigEndianUnsigned(payload));
            break;
        case MatroskaID::trackType:
            // Only the first byte of TrackType is read, so 1 means video and 2 audio as long as
            // the payload is one byte.
            trackType = payload.empty() ? 0 : payload[0];
            break;
        case MatroskaID::codecID:
            track.codecID = ebmlText(payload);
            break;
        case MatroskaID::codecPrivate:
            track.codecPrivate.assign(payload.begin(), payload.end());
            takeLengthSize(track, payload);
            break;
        case MatroskaID::defaultDuration:
            defaultDuration = bigEndianUnsigned(payload);
            break;
        case MatroskaID::video:
            for (const auto& field : ebmlSpans(payload)) {
                if (field.id == MatroskaID::pixelWidth)
                    track.width = signedOrZero(bigEndianUnsigned(payloadOf(payload, field)));
                else if (field.id == MatroskaID::pixelHeight)
                    track.height = signedOrZero(bigEndianUnsigned(payloadOf(payload, field)));
            }
            break;
        case MatroskaID::audio:
            for (const auto& field : ebmlSpans(payload)) {
                if (field.id == MatroskaID::samplingFrequency)
                    track.sampleRate = bigEndianFloat(payloadOf(payload, field));
                else if (field.id == MatroskaID::channels)
                    track.channels = signedOrZero(bigEndianUnsigned(payloadOf(payload, field)));
            }
            break;
        default:
            break;
        }
    }
    track.kind = trackType == 1   ? MatroskaTrack::Kind::video
                 : trackType == 2 ? MatroskaTrack::Kind::audio
                                  : MatroskaTrack::Kind::other;
    // DefaultDuration is in nanoseconds: 41708333 gives about 0.0417 s. When missing or 0, audio
    // gets one 1024-sample packet, 48000 Hz giving about 0.0213 s, with a rate below 1 treated as
    // 1; any other track gets 1/24 s.
    if (defaultDuration && *defaultDuration > 0)
        track.defaultDuration = static_cast<double>(*defaultDuration) / 1e9;
    else if (track.kind == MatroskaTrack::Kind::audio)
        track.defaultDuration = 1024.0 / std::max(track.sampleRate, 1.0); // one AAC packet
    else
        track.defaultDuration = 1.0 / 24.0;
    return track;
}

} // namespace

std::optional<double> MatroskaReader::timecodeScale(std::span<const std::uint8_t> info) {
    for (const auto& child : ebmlSpans(info)) {
        if (child.id != MatroskaID::timecodeScale)
            continue;
        const auto value = bigEndianUnsigned(payloadOf(info, child));
        if (value != 0)
            return static_cast<double>(value);
    }
    return std::nullopt;
}

MatroskaReader::TrackTable MatroskaReader::parseTracks(std::span<const std::uint8_t> tracksPayload) {
    TrackTable table;
    for (const auto& child : ebmlSpans(tracksPayload)) {
        if (child.id != MatroskaID::trackEntry)
            continue;
        MatroskaTrack track = parseTrackEntry(payloadOf(tracksPayload, child));
        // Entries whose number is below 1, including absent or overflowing numbers read as 0, are
        // dropped; a repeated number replaces the earlier entry.
        if (track.number < 1)
            continue;
        table.insert_or_assign(track.number, std::move(track));
    }
    return table;
}

MasterCodec MatroskaReader::videoCodec(const std::filesystem::path& url) {
    const MatroskaReader reader(url);
    // The table is a map, so the first video track is the one with the lowest track number, not
    // the first in the file.
    for (const auto& [number, track] : reader.tracks())
        if (track.kind == Track::Kind::video)
            return masterCodecForCodecID(track.codecID);
    throw MatroskaAccess::Failure::unreadable();
}

} // namespace quillmark
