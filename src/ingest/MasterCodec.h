#pragma once

// The kind of picture a master carries, and what preparing that master does
// to make it readable by the media stack.

#include <cstdint>
#include <string_view>

namespace quillmark {

enum class MasterCodec { avc, hevc, proRes, av1, vp9, vp8, other };

// A four-character code read as a big-endian 32-bit number ("avc1" → 0x61766331).
constexpr std::uint32_t fourCharCode(std::string_view code) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(i < code.size() ? code[i] : ' ');
    return value;
}

// Codec kind of a Matroska CodecID; only an exact, case-sensitive match counts.
MasterCodec masterCodecForCodecID(std::string_view codecID);

// Codec kind of a media subtype code such as 'avc1' or 'vp09'.
MasterCodec masterCodecForFourCC(std::uint32_t fourCC);

enum class PreparationMode {
    asIs,      // the master is read unchanged
    copy,      // remuxed into an MP4 proxy
    encode,    // VP8/VP9 decoded and encoded again as H.264 into an MP4 proxy
    container, // the master cannot be made readable
};

// `isMovieFile`: the media stack opens the master itself (MP4/MOV) rather than
// it being a Matroska/WebM file. `decodesAV1`: this computer decodes AV1.
PreparationMode preparationMode(MasterCodec codec, bool isMovieFile, bool decodesAV1);

} // namespace quillmark
