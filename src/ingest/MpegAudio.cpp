/*
 * Reads MPEG-4 descriptors out of "esds" payloads, MPEG audio frame headers out of a first
 * sample's bytes and the audio object type out of a decoder configuration, and combines them in
 * classify to name a track's codec. parseESDS fills a SoundEntry whose object type and decoder
 * configuration, with the entry's format code and the first sample's bytes, are what classify
 * takes. aacFramesPerPacket and aacFormat turn the same decoder configuration into the AAC
 * description used to decode a track.
 */
#include "ingest/MpegAudio.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "ingest/EsDescriptor.h"
#include "ingest/MasterCodec.h"

namespace quillmark::MovieAudioRepair {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::optional<Descriptor> firstWithTag(const std::vector<Descriptor>& list, std::uint8_t tag) {
    for (const auto& descriptor : list)
        if (descriptor.tag == tag)
            return descriptor;
    return std::nullopt;
}

std::string trimmedBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string layerName(int layer) {
    static constexpr std::array names{"", "I", "II", "III"};
    // layer must lie from 0 to 3; 0 gives an empty name.
    return names[static_cast<std::size_t>(layer)];
}

} // namespace

std::vector<Descriptor> descriptors(Bytes bytes) {
    std::vector<Descriptor> list;
    std::size_t position = 0;
    // Each descriptor is a tag byte, a size of up to four bytes carrying seven bits each with the
    // high bit meaning another follows, then the payload; 05 80 80 80 02 AA BB gives tag 5 with
    // the two bytes AA BB.
    while (position < bytes.size()) {
        const std::uint8_t tag = bytes[position++];
        std::size_t size = 0;
        for (int i = 0; i < 4 && position < bytes.size(); ++i) {
            const std::uint8_t byte = bytes[position++];
            size = (size << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                break;
        }
        // A size reaching past the bytes ends the list, keeping every descriptor read before it.
        if (size > bytes.size() - position)
            break;
        list.push_back(Descriptor{tag,
                                  {bytes.begin() + static_cast<std::ptrdiff_t>(position),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(position + size)}});
        position += size;
    }
    return list;
}

void parseESDS(std::size_t payloadStart, std::size_t payloadEnd, Bytes data, SoundEntry& entry) {
    if (payloadEnd > data.size() || payloadStart > payloadEnd || payloadEnd - payloadStart < 5)
        return;
    // The first four payload bytes are version and flags; the rest is stored whole in esdsBody
    // even when no descriptor inside can be parsed.
    entry.esdsBody.assign(data.begin() + static_cast<std::ptrdiff_t>(payloadStart + 4),
                          data.begin() + static_cast<std::ptrdiff_t>(payloadEnd));

    const auto stream = firstWithTag(descriptors(entry.esdsBody), 3);
    if (!stream || stream->payload.size() <= 2)
        return;
    const Bytes es(stream->payload);
    const std::uint8_t flags = es[2];
    // After the 2-byte stream id and the flags byte, 0x80 adds a 2-byte dependency id, 0x40 a
    // length byte plus that many URL bytes, and 0x20 another 2-byte id; with flags 0xC0 and a URL
    // length of 3, the decoder configuration starts at 5 + 4 = 9.
    std::size_t position = (flags & 0x80) ? 5 : 3;
    if ((flags & 0x40) && position < es.size())
        position += std::size_t{es[position]} + 1;
    if (flags & 0x20)
        position += 2;
    if (position >= es.size())
        return;

    const auto config = firstWithTag(descriptors(es.subspan(position)), 4);
    // The decoder configuration begins with 13 fixed bytes whose first is the object type
    // indication; the decoder-specific descriptor, if any, follows them, and without one
    // decoderSpecificInfo is emptied.
    if (!config || config->payload.size() < 13)
        return;
    entry.objectType = config->payload[0];
    const auto specific = firstWithTag(descriptors(Bytes(config->payload).subspan(13)), 5);
    entry.decoderSpecificInfo = specific ? specific->payload : std::vector<std::uint8_t>{};
}

std::optional<MPEGHeader> mpegHeader(Bytes bytes) {
    const Bytes searched = bytes.first(std::min<std::size_t>(bytes.size(), 8));
    if (searched.size() < 4)
        return std::nullopt;
    std::optional<std::size_t> sync;
    // The sync is 0xFF followed by a byte with its top three bits set, and three more bytes must
    // follow it, so only offsets 0 to 4 of the searched 8 bytes qualify.
    for (std::size_t i = 0; i + 4 <= searched.size(); ++i) {
        if (searched[i] == 0xFF && searched[i + 1] >= 0xE0) {
            sync = i;
            break;
        }
    }
    if (!sync)
        return std::nullopt;
    const std::uint8_t b1 = searched[*sync + 1];
    const std::uint8_t b2 = searched[*sync + 2];
    const std::uint8_t b3 = searched[*sync + 3];

    const int layerBits = (b1 >> 1) & 3;
    if (layerBits == 0)
        return std::nullopt;
    const int rateIndex = (b2 >> 2) & 3;
    if (rateIndex == 3)
        return std::nullopt;
    const int version = (b1 >> 3) & 3;
    static constexpr std::array<std::array<double, 3>, 4> rates{{
        {11025, 12000, 8000},  // MPEG-2.5
        {0, 0, 0},             // reserved
        {22050, 24000, 16000}, // MPEG-2
        {44100, 48000, 32000}, // MPEG-1
    }};
    const double rate = rates[static_cast<std::size_t>(version)][static_cast<std::size_t>(rateIndex)];
    if (!(rate > 0))
        return std::nullopt;
    static constexpr std::array<const char*, 4> versions{"MPEG-2.5", "", "MPEG-2", "MPEG-1"};
    const int layer = 4 - layerBits;
    // Example: FF FB 90 64 gives version bits 3 (MPEG-1), layer bits 1 so layer III, rate index 0
    // so 44100, and channel mode 1, which is not 3, so two channels.
    return MPEGHeader{
        layer, rate, (b3 >> 6) == 3 ? 1 : 2,
        fmt::format("{} Layer {}", versions[static_cast<std::size_t>(version)], layerName(layer))};
}

std::optional<int> audioObjectType(Bytes decoderSpecificInfo) {
    if (decoderSpecificInfo.empty())
        return std::nullopt;
    // The object type is the top five bits; 0x10 gives 2. The escape 0xF8 0x20 gives 32 + ((0 <<
    // 3) | 1) = 33.
    const int type = (decoderSpecificInfo[0] >> 3) & 0x1F;
    if (type != 31)
        return type;
    // Types from 32 on (layer I–III audio among them) are written as the escape 31
    // followed by six more bits; without those bits there is no type.
    if (decoderSpecificInfo.size() < 2)
        return std::nullopt;
    return 32 + (((decoderSpecificInfo[0] & 0x07) << 3) | (decoderSpecificInfo[1] >> 5));
}

std::pair<MovieAudioKind, std::string> classify(const std::string& format, std::optional<int> objectType,
                                                Bytes decoderSpecificInfo, Bytes firstBytes) {
    const auto audioType = audioObjectType(decoderSpecificInfo);
    const bool layerAudioType = audioType && *audioType >= 32 && *audioType <= 34;
    const bool mpegFormat = format == ".mp1" || format == ".mp2" || format == ".mp3" || format == "mp1 " ||
                            format == "mp2 " || format == "mp3 ";

    // MPEG audio is tested before AAC. A readable frame header decides everything; otherwise the
    // layer comes from the format code, then from the audio object type (33 gives layer 2), and
    // stays 0 when neither tells, which names the track "Audio" without a layer.
    if (objectType == 0x69 || objectType == 0x6B || layerAudioType || mpegFormat) {
        if (const auto header = mpegHeader(firstBytes))
            return {MovieAudioKind::mpeg(header->layer), header->name};
        int layer = 0;
        if (format == ".mp1" || format == "mp1 ")
            layer = 1;
        else if (format == ".mp2" || format == "mp2 ")
            layer = 2;
        else if (format == ".mp3" || format == "mp3 ")
            layer = 3;
        else if (layerAudioType)
            layer = *audioType - 31;
        // Only object type 0x69 names the family MPEG-2; every other case here, a format code
        // alone included, names it MPEG-1.
        const std::string family = objectType == 0x69 ? "MPEG-2" : "MPEG-1";
        return {MovieAudioKind::mpeg(layer),
                layer == 0 ? family + " Audio" : family + " Layer " + layerName(layer)};
    }

    const bool aacObject =
        objectType == 0x40 || objectType == 0x66 || objectType == 0x67 || objectType == 0x68;
    if (format == "aac " || format == "aace" || format == "aacf" || (!layerAudioType && aacObject))
        return {MovieAudioKind::aac(), "AAC"};

    std::string name;
    // Known format codes are named before the object type; a format made only of blanks with no
    // object type gets the generic wording.
    if (format == "Opus")
        name = "Opus";
    else if (format == "fLaC" || format == "flac")
        name = "FLAC";
    else if (format == "ac-3")
        name = "AC-3";
    else if (format == "ec-3")
        name = "E-AC-3";
    else if (objectType)
        name = fmt::format("object type 0x{:02X}", *objectType);
    else {
        name = trimmedBlanks(format);
        if (name.empty())
            name = "an unknown audio codec";
    }
    return {MovieAudioKind::unsupported(name), name};
}

int aacFramesPerPacket(Bytes decoderSpecificInfo) {
    const auto type = audioObjectType(decoderSpecificInfo);
    return type == 5 || type == 29 ? 2048 : 1024;
}

std::vector<std::uint8_t> esdsCookie(Bytes cookie) {
    return esdsDescriptor(cookie);
}

std::optional<AudioFormatDescription> aacFormat(const MovieAudioTrack& track) {
    auto cookie = esdsCookie(track.aacCookie);
    if (cookie.empty())
        return std::nullopt;
    AudioFormatDescription format;
    // A track without a sample rate gets 44100, a frame count below 1 becomes 1 and the channel
    // count is held between 1 and UINT32_MAX, so none of these three fields is zero.
    format.sampleRate = track.sampleRate > 0 ? track.sampleRate : 44100;
    format.formatID = fourCharCode("aac ");
    format.framesPerPacket = static_cast<std::uint32_t>(std::max(track.aacFramesPerPacket, 1));
    format.channelsPerFrame =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(track.channels, 1, UINT32_MAX));
    format.magicCookie = std::move(cookie);
    return format;
}

} // namespace quillmark::MovieAudioRepair
