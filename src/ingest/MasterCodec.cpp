/*
 * Maps Matroska codec IDs and four-character codes to a MasterCodec. It then turns a codec, plus
 * whether the media stack opens the file and whether AV1 decodes, into the mode that keeps,
 * remuxes, re-encodes or refuses the master.
 */
#include "ingest/MasterCodec.h"

#include <array>
#include <utility>

namespace quillmark {

MasterCodec masterCodecForCodecID(std::string_view codecID) {
    // Matching is exact, so a CodecID with any other spelling maps to other.
    static constexpr std::array table{
        std::pair{std::string_view{"V_MPEG4/ISO/AVC"}, MasterCodec::avc},
        std::pair{std::string_view{"V_MPEGH/ISO/HEVC"}, MasterCodec::hevc},
        std::pair{std::string_view{"V_PRORES"}, MasterCodec::proRes},
        std::pair{std::string_view{"V_AV1"}, MasterCodec::av1},
        std::pair{std::string_view{"V_VP9"}, MasterCodec::vp9},
        std::pair{std::string_view{"V_VP8"}, MasterCodec::vp8},
    };
    for (const auto& [text, codec] : table)
        if (codecID == text)
            return codec;
    return MasterCodec::other;
}

MasterCodec masterCodecForFourCC(std::uint32_t fourCC) {
    switch (fourCC) {
    // fourCharCode is constexpr, so these codes can serve as case labels. Upper-case spellings are
    // different numbers and are listed separately.
    case fourCharCode("avc1"):
    case fourCharCode("avc3"):
    case fourCharCode("H264"):
        return MasterCodec::avc;
    case fourCharCode("hvc1"):
    case fourCharCode("hev1"):
        return MasterCodec::hevc;
    case fourCharCode("apch"):
    case fourCharCode("apcn"):
    case fourCharCode("apco"):
    case fourCharCode("apcs"):
    case fourCharCode("ap4h"):
    case fourCharCode("ap4x"):
        return MasterCodec::proRes;
    case fourCharCode("av01"):
    case fourCharCode("AV01"):
        return MasterCodec::av1;
    case fourCharCode("vp09"):
    case fourCharCode("VP90"):
        return MasterCodec::vp9;
    case fourCharCode("vp08"):
    case fourCharCode("VP80"):
        return MasterCodec::vp8;
    default:
        return MasterCodec::other;
    }
}

PreparationMode preparationMode(MasterCodec codec, bool isMovieFile, bool decodesAV1) {
    switch (codec) {
    case MasterCodec::avc:
    case MasterCodec::hevc:
    case MasterCodec::proRes:
        // Readable pictures stay as they are inside a movie file and are only remuxed out of
        // Matroska.
        return isMovieFile ? PreparationMode::asIs : PreparationMode::copy;
    case MasterCodec::av1:
        if (!decodesAV1)
            return PreparationMode::container;
        return isMovieFile ? PreparationMode::asIs : PreparationMode::copy;
    case MasterCodec::vp9:
    case MasterCodec::vp8:
        // VP8/VP9 pictures are always converted, also inside an MP4 the media stack opens.
        return PreparationMode::encode;
    case MasterCodec::other:
        break;
    }
    // An unrecognised codec is still read as is when the media stack opened it as a movie file;
    // otherwise nothing can make it readable.
    return isMovieFile ? PreparationMode::asIs : PreparationMode::container;
}

} // namespace quillmark
