/*
 * Checks how Matroska track data becomes sample formats: start-code bytes rewritten as
 * length-prefixed NAL units, parameter sets taken from decoder configuration records or from
 * start-code bytes, video formats chosen by codec ID, and the AAC magic cookie built as an ES
 * descriptor. avcRecord and hvcRecord build minimal records so each case controls the count, size
 * and truncation of every parameter set. Every case calls the format functions directly on bytes
 * or on a MatroskaTrack it fills in, with no file or reader involved.
 */
#include <gtest/gtest.h>

#include "ingest/MasterCodec.h"
#include "ingest/MatroskaFormats.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixed payloads used as the SPS and PPS; the cases only compare them as they come back out, so
// their content is never read.
const Bytes sps{0x67, 0x64, 0x00, 0x1F, 0xAC};
const Bytes pps{0x68, 0xEE, 0x3C, 0x80};

// Builds a record with five header bytes, lengthByte fifth, then 0xE0 ORed with the SPS count,
// each SPS behind a 2-byte big-endian size, then a PPS count byte and each PPS sized the same way.
// The default 0xFF has low two bits 3, which the standard's minus-one field reads as a 4-byte
// length size.
Bytes avcRecord(const std::vector<Bytes>& spsList, const std::vector<Bytes>& ppsList,
                std::uint8_t lengthByte = 0xFF) {
    Bytes record{0x01, 0x64, 0x00, 0x1F, lengthByte, static_cast<std::uint8_t>(0xE0 | spsList.size())};
    for (const auto& set : spsList) {
        record.push_back(static_cast<std::uint8_t>(set.size() >> 8));
        record.push_back(static_cast<std::uint8_t>(set.size()));
        record.insert(record.end(), set.begin(), set.end());
    }
    // Unlike the SPS count above, the PPS count takes the whole byte.
    record.push_back(static_cast<std::uint8_t>(ppsList.size()));
    for (const auto& set : ppsList) {
        record.push_back(static_cast<std::uint8_t>(set.size() >> 8));
        record.push_back(static_cast<std::uint8_t>(set.size()));
        record.insert(record.end(), set.begin(), set.end());
    }
    return record;
}

// Builds a record of 22 header bytes, all zero except byte 0 and byte 21, then an array count and
// one array per unit, each made of a fixed first byte, a unit count of 00 01 and a 2-byte
// big-endian size before the unit.
Bytes hvcRecord(const std::vector<Bytes>& units) {
    Bytes record(22, 0);
    record[0] = 1;
    record[21] = 0x03;                                         // length size 4
    record.push_back(static_cast<std::uint8_t>(units.size())); // arrays, one per unit here
    for (const auto& unit : units) {
        record.insert(record.end(), {0x20, 0x00, 0x01, static_cast<std::uint8_t>(unit.size() >> 8),
                                     static_cast<std::uint8_t>(unit.size())});
        record.insert(record.end(), unit.begin(), unit.end());
    }
    return record;
}

// Start codes of 3 or 4 bytes become big-endian prefixes of lengthSize bytes. In the first case
// the unit 65 AA BB (3 bytes) gets 00 00 00 03 and 41 CC gets 00 00 00 02. Bytes already
// length-prefixed, or too short to hold a unit, come back unchanged.
TEST(MatroskaFormatsTest, StartCodesBecomeLengthPrefixes) {
    // Begins 00 00 01 00, which looks like a start code but also reads as a 4-byte length of 256,
    // and exactly 256 bytes follow it, so the bytes must come back untouched.
    Bytes longUnit{0, 0, 1, 0};
    longUnit.resize(4 + 256, 0x41);
    struct Case {
        Bytes input;
        int lengthSize;
        Bytes expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 1, 0x65, 0xAA, 0xBB, 0, 0, 1, 0x41, 0xCC},
         4,
         {0, 0, 0, 3, 0x65, 0xAA, 0xBB, 0, 0, 0, 2, 0x41, 0xCC}},
        {{0, 0, 1, 0x65, 0xAA, 0, 0, 0, 1, 0x41}, 2, {0, 2, 0x65, 0xAA, 0, 1, 0x41}},
        {{0, 0, 1, 0x65, 0xAA}, 9, {0, 0, 0, 2, 0x65, 0xAA}}, // length size clamped to 4
        {{0, 0, 0, 5, 0x65, 1, 2, 3, 4}, 4, {0, 0, 0, 5, 0x65, 1, 2, 3, 4}},
        {{0, 0}, 4, {0, 0}},
        {{0, 0, 1}, 4, {0, 0, 1}}, // a start code with no unit after it
        // Already length-prefixed, though it begins like a start code: a 1-byte
        // unit, and a 256-byte unit (00 00 01 00).
        {{0, 0, 0, 1, 0x65, 0, 0, 0, 2, 0x41, 0xCC}, 4, {0, 0, 0, 1, 0x65, 0, 0, 0, 2, 0x41, 0xCC}},
        {longUnit, 4, longUnit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lengthPrefixedNALUnits(c.input, c.lengthSize), c.expected);
}

// Sets come back SPS first, then PPS, in record order. A record with an SPS and no PPS still
// parses here; refusing it is left to videoFormat.
TEST(MatroskaFormatsTest, ParameterSetsFromRecordsAndSampleForm) {
    EXPECT_EQ(avcParameterSets(avcRecord({sps}, {pps})), (NalUnitList{sps, pps}));
    EXPECT_EQ(avcParameterSets(avcRecord({sps}, {})), (NalUnitList{sps}));
    // A single empty SPS makes the whole record fail rather than being skipped.
    EXPECT_FALSE(avcParameterSets(avcRecord({Bytes{}}, {pps})));
    Bytes cut = avcRecord({sps}, {pps});
    // Dropping the last byte leaves the PPS one byte short of its declared size, and that is
    // enough to reject the record.
    cut.pop_back();
    EXPECT_FALSE(avcParameterSets(cut));

    const Bytes vps{0x40, 0x01, 0x0C};
    EXPECT_EQ(hevcParameterSets(hvcRecord({vps, sps, pps})), (NalUnitList{vps, sps, pps}));
    // A record with no arrays yields no sets, and that counts as a failure.
    EXPECT_FALSE(hevcParameterSets(hvcRecord({})));

    // Annex B bytes with an access unit delimiter (9) between the sets.
    const Bytes annexB{0, 0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x68, 0xBB};
    // Only the types listed in avcTypes are kept, so the delimiter unit between the two sets is
    // dropped while the sets keep their own bytes without start codes.
    const int avcTypes[] = {7, 8};
    EXPECT_EQ(parameterSetNALUnits(annexB, avcTypes), (NalUnitList{{0x67, 0xAA}, {0x68, 0xBB}}));
    // Five bytes with no start code, whose first four also make no length that fits, match neither
    // form and give an empty result.
    EXPECT_FALSE(parameterSetNALUnits(Bytes{0x67, 0xAA, 0xBB, 0xCC, 0xDD}, avcTypes)) << "neither form";
}

// One track is reused, with codecID and codecPrivate switched at each step. The odd size 1921x1081
// shows ProRes coming out at 1920x1080, and a later width of 1 comes out as 2.
TEST(MatroskaFormatsTest, VideoFormatsByCodec) {
    MatroskaTrack track;
    track.kind = MatroskaTrack::Kind::video;
    track.width = 1921;
    track.height = 1081;

    track.codecID = "V_MPEG4/ISO/AVC";
    track.codecPrivate = avcRecord({sps}, {pps});
    // nalUnitHeaderLength is taken from the track's lengthSize, not from the record's own length
    // byte.
    track.lengthSize = 4;
    auto format = videoFormat(track);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->codecType, fourCharCode("avc1"));
    EXPECT_EQ(format->parameterSets, (NalUnitList{sps, pps}));
    EXPECT_EQ(format->nalUnitHeaderLength, 4);
    track.codecPrivate = avcRecord({sps}, {});
    EXPECT_FALSE(videoFormat(track)) << "H.264 needs two parameter sets";

    track.codecID = "V_MPEGH/ISO/HEVC";
    // For HEVC a record with a single unit is enough, while H.264 above needs both sets.
    track.codecPrivate = hvcRecord({sps});
    track.lengthSize = 2;
    format = videoFormat(track);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->codecType, fourCharCode("hvc1"));
    EXPECT_EQ(format->nalUnitHeaderLength, 2);

    track.codecID = "V_PRORES";
    // For ProRes the four codecPrivate bytes are used as the codec type as they stand, giving
    // apch.
    track.codecPrivate = {0x61, 0x70, 0x63, 0x68};
    format = videoFormat(track);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->codecType, fourCharCode("apch"));
    EXPECT_EQ(format->width, 1920);
    EXPECT_EQ(format->height, 1080);
    // With codecPrivate empty, the ProRes codec type falls back to apcn.
    track.codecPrivate.clear();
    track.width = 1;
    format = videoFormat(track);
    EXPECT_EQ(format->codecType, fourCharCode("apcn"));
    EXPECT_EQ(format->width, 2);

    // codecPrivate is still empty from the ProRes step, so AV1 has no record and is refused.
    track.codecID = "V_AV1";
    EXPECT_FALSE(videoFormat(track)) << "AV1 needs its av1C record";
    track.codecPrivate = {0x81, 0x00, 0x0C, 0x00};
    format = videoFormat(track);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->codecType, fourCharCode("av01"));
    // The record is stored unchanged under the av1C key of extensionAtoms.
    EXPECT_EQ(format->extensionAtoms.at("av1C"), track.codecPrivate);

    // None of these codec IDs gets a video format, even with the AV1 record still in codecPrivate.
    for (const char* codec : {"V_VP9", "V_VP8", "V_THEORA"}) {
        track.codecID = codec;
        EXPECT_FALSE(videoFormat(track)) << codec;
    }
}

// A bare two-byte config followed by two zero bytes is wrapped in a new ES descriptor. The
// expected descriptor carries 12 10 but not the zeros, so padding is trimmed before wrapping. A
// rate of 0 becomes 44100, channels default to 1, and each packet holds 1024 frames.
TEST(MatroskaFormatsTest, AacCookieIsAnEsDescriptor) {
    MatroskaTrack track;
    track.kind = MatroskaTrack::Kind::audio;
    track.codecID = "A_AAC";
    track.codecPrivate = {0x12, 0x10, 0x00, 0x00};
    auto format = audioFormat(track);
    ASSERT_TRUE(format);
    const Bytes expected{0x03, 0x19, 0x00, 0x02, 0x00, 0x04, 0x11, 0x40, 0x15, 0x00, 0x00, 0x00, 0x00, 0x01,
                         0xF4, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x05, 0x02, 0x12, 0x10, 0x06, 0x01, 0x02};
    EXPECT_EQ(format->magicCookie, expected);
    EXPECT_EQ(format->formatID, fourCharCode("aac "));
    EXPECT_EQ(format->sampleRate, 44100) << "no rate given";
    EXPECT_EQ(format->channelsPerFrame, 1u);
    EXPECT_EQ(format->framesPerPacket, 1024u);

    // Bytes that begin with 0x03 are taken as a descriptor already and used as the cookie whole.
    // The track's own rate and channel count are used when they are set.
    track.codecPrivate = {0x03, 0x80, 0x80, 0x80, 0x22};
    track.sampleRate = 48000;
    track.channels = 2;
    format = audioFormat(track);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->magicCookie, track.codecPrivate) << "already a descriptor";
    EXPECT_EQ(format->sampleRate, 48000);
    EXPECT_EQ(format->channelsPerFrame, 2u);

    // Opus gets no audio format.
    track.codecID = "A_OPUS";
    EXPECT_FALSE(audioFormat(track));

    // Three zero bytes keep two, a two-byte config stays as it is, and a five-byte config loses
    // its trailing zero byte, so in these cases trimming never goes below two bytes.
    EXPECT_EQ(trimmedAudioConfig(Bytes{0, 0, 0}), (Bytes{0, 0}));
    EXPECT_EQ(trimmedAudioConfig(Bytes{0x11, 0x90}), (Bytes{0x11, 0x90}));
    EXPECT_EQ(trimmedAudioConfig(Bytes{0x11, 0x90, 0x56, 0xE5, 0x00}), (Bytes{0x11, 0x90, 0x56, 0xE5}));
}

} // namespace
} // namespace quillmark
