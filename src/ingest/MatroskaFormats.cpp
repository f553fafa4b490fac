/*
 * Builds the MP4 writer's format descriptions from a Matroska track's codec ID and CodecPrivate
 * bytes. For H.264 and HEVC, parameter sets are read as a configuration record first, and as raw
 * NAL units of the parameter-set types when that fails. ProRes may take its fourCC from the
 * private bytes, and AV1 passes them on as an av1C atom. AAC audio gets its configuration trimmed
 * and wrapped in an ES descriptor for the magic cookie. Picture sides are forced even and kept
 * within 32 bits.
 */
#include "ingest/MatroskaFormats.h"

#include <algorithm>
#include <array>
#include <limits>

#include "ingest/EsDescriptor.h"
#include "ingest/MasterCodec.h"

namespace quillmark {

namespace {

// Even pixel size of at least 2 that fits the description's 32-bit sides.
std::int32_t evenSide(std::int64_t side) {
    // 1081 becomes 1080, and 0 or 1 become 2. A side beyond the 32-bit range is capped at
    // INT32_MAX - 1, which is 2147483646, an even number.
    const std::int64_t even =
        std::min<std::int64_t>(side - side % 2, std::numeric_limits<std::int32_t>::max() - 1);
    return static_cast<std::int32_t>(std::max<std::int64_t>(even, 2));
}

} // namespace

std::optional<VideoFormatDescription> makeVideoFormat(const NalUnitList& parameterSets, int nalLengthSize,
                                                      bool hevc) {
    // An empty list, or any empty set in it, gives no format, so the writer never receives a
    // description with a missing parameter set.
    if (parameterSets.empty() ||
        std::any_of(parameterSets.begin(), parameterSets.end(), [](const auto& set) { return set.empty(); }))
        return std::nullopt;
    VideoFormatDescription format;
    format.codecType = fourCharCode(hevc ? "hvc1" : "avc1");
    format.parameterSets = parameterSets;
    format.nalUnitHeaderLength = nalLengthSize;
    return format;
}

std::optional<VideoFormatDescription> avcFormat(std::span<const std::uint8_t> codecPrivate, int lengthSize) {
    // NAL types 7 and 8 are the H.264 sequence and picture parameter sets; both are required,
    // hence the size check below.
    static constexpr std::array types{7, 8};
    auto sets = avcParameterSets(codecPrivate);
    if (!sets)
        sets = parameterSetNALUnits(codecPrivate, types);
    if (!sets || sets->size() < 2)
        return std::nullopt;
    // A length size of 0 or less is raised to 1 byte.
    return makeVideoFormat(*sets, std::max(lengthSize, 1), false);
}

std::optional<VideoFormatDescription> hevcFormat(std::span<const std::uint8_t> codecPrivate, int lengthSize) {
    // NAL types 32, 33 and 34 are the HEVC video, sequence and picture parameter sets.
    static constexpr std::array types{32, 33, 34};
    auto sets = hevcParameterSets(codecPrivate);
    if (!sets)
        sets = parameterSetNALUnits(codecPrivate, types);
    if (!sets || sets->empty())
        return std::nullopt;
    return makeVideoFormat(*sets, std::max(lengthSize, 1), true);
}

std::optional<VideoFormatDescription> proResFormat(std::span<const std::uint8_t> codecPrivate,
                                                   std::int32_t width, std::int32_t height) {
    VideoFormatDescription format;
    format.codecType = fourCharCode("apcn");
    // The first four private bytes are read big-endian as the codec fourCC. With fewer bytes the
    // default set above stays.
    if (codecPrivate.size() >= 4)
        format.codecType = (std::uint32_t{codecPrivate[0]} << 24) | (std::uint32_t{codecPrivate[1]} << 16) |
                           (std::uint32_t{codecPrivate[2]} << 8) | codecPrivate[3];
    format.width = width;
    format.height = height;
    return format;
}

std::optional<VideoFormatDescription> av1Format(std::span<const std::uint8_t> codecPrivate,
                                                std::int32_t width, std::int32_t height) {
    // Without the av1C bytes nothing describes the stream, so no format is made.
    if (codecPrivate.empty())
        return std::nullopt;
    VideoFormatDescription format;
    format.codecType = fourCharCode("av01");
    format.width = width;
    format.height = height;
    format.extensionAtoms["av1C"] = {codecPrivate.begin(), codecPrivate.end()};
    return format;
}

std::optional<VideoFormatDescription> videoFormat(const MatroskaTrack& track) {
    const std::int32_t width = evenSide(track.width);
    const std::int32_t height = evenSide(track.height);
    std::optional<VideoFormatDescription> format;
    switch (masterCodecForCodecID(track.codecID)) {
    case MasterCodec::avc:
        format = avcFormat(track.codecPrivate, track.lengthSize);
        break;
    case MasterCodec::hevc:
        format = hevcFormat(track.codecPrivate, track.lengthSize);
        break;
    case MasterCodec::proRes:
        // ProRes and AV1 return at once with their sizes already set. Only H.264 and HEVC fall
        // through to the size step below.
        return proResFormat(track.codecPrivate, width, height);
    case MasterCodec::av1:
        return av1Format(track.codecPrivate, width, height);
    case MasterCodec::vp9:
    case MasterCodec::vp8:
    case MasterCodec::other:
        return std::nullopt;
    }
    // H.264/HEVC sizes live in the parameter sets; the track's size travels along
    // for writers that want it up front.
    if (format) {
        format->width = width;
        format->height = height;
    }
    return format;
}

std::vector<std::uint8_t> trimmedAudioConfig(std::span<const std::uint8_t> config) {
    if (config.size() < 3)
        return {config.begin(), config.end()};
    std::size_t end = config.size();
    // Trailing zero bytes are dropped, but at least two bytes are always kept:
    // {0x12,0x10,0x00,0x00} becomes {0x12,0x10}, and {0x00,0x00,0x00} becomes {0x00,0x00}.
    while (end > 2 && config[end - 1] == 0)
        --end;
    return {config.begin(), config.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::optional<AudioFormatDescription> aacFormat(const MatroskaTrack& track,
                                                std::span<const std::uint8_t> magicCookie) {
    AudioFormatDescription format;
    // An unknown rate falls back to 44100 Hz, and an unknown channel count falls back to 1
    // channel.
    format.sampleRate = track.sampleRate > 0 ? track.sampleRate : 44100;
    format.formatID = fourCharCode("aac ");
    format.framesPerPacket = 1024;
    format.channelsPerFrame =
        track.channels > 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(track.channels, UINT32_MAX))
                           : 1;
    format.magicCookie.assign(magicCookie.begin(), magicCookie.end());
    return format;
}

std::optional<AudioFormatDescription> audioFormat(const MatroskaTrack& track) {
    if (track.codecID != "A_AAC")
        return std::nullopt;
    const auto config = trimmedAudioConfig(track.codecPrivate);
    // The ES descriptor built from the trimmed configuration becomes the magic cookie of the
    // returned description.
    const auto cookie = esdsDescriptor(config);
    if (auto format = aacFormat(track, cookie))
        return format;
    return aacFormat(track, config);
}

} // namespace quillmark
