/*
 * Checks the pure mapping functions without files or tools: Matroska codec IDs to MasterCodec,
 * four-character codes to MasterCodec, and the rule that turns codec, movie flag and AV1 decoding
 * into a PreparationMode.
 */
#include <gtest/gtest.h>

#include "ingest/MasterCodec.h"

namespace quillmark {
namespace {

TEST(MasterCodecTest, CodecIDsMatchExactly) {
    // The last four rows show an exact, case-sensitive match. A trailing space, lower case, an
    // empty ID and an audio ID all give other.
    const std::pair<const char*, MasterCodec> cases[] = {
        {"V_MPEG4/ISO/AVC", MasterCodec::avc},
        {"V_MPEGH/ISO/HEVC", MasterCodec::hevc},
        {"V_PRORES", MasterCodec::proRes},
        {"V_AV1", MasterCodec::av1},
        {"V_VP9", MasterCodec::vp9},
        {"V_VP8", MasterCodec::vp8},
        {"V_MPEG4/ISO/AVC ", MasterCodec::other},
        {"v_mpeg4/iso/avc", MasterCodec::other},
        {"", MasterCodec::other},
        {"A_AAC", MasterCodec::other},
    };
    for (const auto& [text, codec] : cases)
        EXPECT_EQ(masterCodecForCodecID(text), codec) << text;
    // This string_view holds six characters, including a NUL. A match that stopped at the NUL
    // would accept V_VP9, so expecting other shows that the whole length counts.
    EXPECT_EQ(masterCodecForCodecID(std::string_view("V_VP9\0", 6)), MasterCodec::other);
}

TEST(MasterCodecTest, FourCharacterCodes) {
    // Case matters per code. Lower-case avc1 maps to AVC but AVC1 does not, while the upper-case
    // forms H264, AV01, VP90 and VP80 are accepted.
    const std::pair<const char*, MasterCodec> cases[] = {
        {"avc1", MasterCodec::avc},    {"avc3", MasterCodec::avc},    {"H264", MasterCodec::avc},
        {"hvc1", MasterCodec::hevc},   {"hev1", MasterCodec::hevc},   {"apch", MasterCodec::proRes},
        {"apcn", MasterCodec::proRes}, {"apco", MasterCodec::proRes}, {"apcs", MasterCodec::proRes},
        {"ap4h", MasterCodec::proRes}, {"ap4x", MasterCodec::proRes}, {"av01", MasterCodec::av1},
        {"AV01", MasterCodec::av1},    {"vp09", MasterCodec::vp9},    {"VP90", MasterCodec::vp9},
        {"vp08", MasterCodec::vp8},    {"VP80", MasterCodec::vp8},    {"mp4v", MasterCodec::other},
        {"AVC1", MasterCodec::other},
    };
    for (const auto& [text, codec] : cases)
        EXPECT_EQ(masterCodecForFourCC(fourCharCode(text)), codec) << text;
    // The first character goes in the high byte: 'a' 'v' 'c' '1' are 0x61 0x76 0x63 0x31, read in
    // order.
    EXPECT_EQ(fourCharCode("avc1"), 0x61766331u);
}

TEST(MasterCodecTest, PreparationRule) {
    struct Case {
        MasterCodec codec;
        bool decodesAV1;
        PreparationMode matroska; // isMovieFile false
        PreparationMode movie;    // isMovieFile true
    };
    using M = PreparationMode;
    // Every VP8 and VP9 row gives encode. AV1 without a decoder gives container in both
    // containers. Codec other gives asIs in a movie but container in Matroska. The rest give copy
    // in Matroska and asIs in a movie.
    const Case cases[] = {
        {MasterCodec::avc, false, M::copy, M::asIs},
        {MasterCodec::hevc, false, M::copy, M::asIs},
        {MasterCodec::proRes, false, M::copy, M::asIs},
        {MasterCodec::av1, true, M::copy, M::asIs},
        {MasterCodec::av1, false, M::container, M::container},
        {MasterCodec::vp9, true, M::encode, M::encode},
        {MasterCodec::vp8, false, M::encode, M::encode},
        {MasterCodec::other, false, M::container, M::asIs},
    };
    for (const auto& c : cases) {
        // Each row is checked with the movie flag both false and true. The codec is printed as an
        // int when an expectation fails.
        EXPECT_EQ(preparationMode(c.codec, false, c.decodesAV1), c.matroska) << static_cast<int>(c.codec);
        EXPECT_EQ(preparationMode(c.codec, true, c.decodesAV1), c.movie) << static_cast<int>(c.codec);
    }
}

} // namespace
} // namespace quillmark
