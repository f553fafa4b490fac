/*
 * Tests the MPEG audio helpers of MovieAudioRepair. They cover MPEG-4 descriptor splitting, esds
 * parsing into a SoundEntry, and the search for an MPEG audio frame header. They also cover
 * classify, which turns a sample format, object type, decoder specific info and first payload
 * bytes into a MovieAudioKind and a display name. The last tests cover the AAC helpers that count
 * frames per packet, wrap a bare configuration into an esds cookie and build a stream format from
 * a MovieAudioTrack.
 */
#include <gtest/gtest.h>

#include "ingest/MasterCodec.h"
#include "ingest/MpegAudio.h"
#include "support/Mp4Builder.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace repair = MovieAudioRepair;

TEST(MpegAudioTest, DescriptorSizes) {
    // The size bytes 0x80 0x80 0x80 carry the continuation bit with zero value bits, so only the
    // last byte counts and the size is 0x22 = 34.
    Bytes bytes{0x05, 0x80, 0x80, 0x80, 0x22};
    bytes.resize(bytes.size() + 34, 0x11);
    bytes.insert(bytes.end(), {0x06, 0x01, 0x02});
    const auto list = repair::descriptors(bytes);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].tag, 0x05);
    EXPECT_EQ(list[0].payload.size(), 34u);
    // The second descriptor is tag 6 with size 1 and the single payload byte 0x02.
    EXPECT_EQ(list[1], (repair::Descriptor{0x06, {0x02}}));

    EXPECT_EQ(repair::descriptors(Bytes{0x05, 0x81}), (std::vector<repair::Descriptor>{}))
        << "a size byte missing at the end: the size so far (1) passes the end";
    // Here the size bytes run out on 0x80, so the size so far is 0, which fits, and one empty
    // descriptor comes back.
    EXPECT_EQ(repair::descriptors(Bytes{0x05, 0x80}), (std::vector<repair::Descriptor>{{0x05, {}}}));
    // Tag 3 claims 5 bytes with only one following, so no descriptor is returned.
    EXPECT_TRUE(repair::descriptors(Bytes{0x03, 0x05, 0x00}).empty());
}

// An "esds" payload (version and flags, then the ES descriptor) with the given
// ES flags, optional extra field bytes and decoder configuration body.
Bytes esdsPayload(std::uint8_t flags, const Bytes& fields, const Bytes& decoderConfig) {
    // The ES descriptor body starts with two ES ID bytes and the flags byte that decides which
    // optional fields follow.
    Bytes es;
    for (std::uint8_t byte : {std::uint8_t{0x00}, std::uint8_t{0x01}, flags})
        es.push_back(byte);
    for (std::uint8_t byte : fields)
        es.push_back(byte);
    es.push_back(0x04);
    // Sizes are written as one byte with no continuation bit, so each body must stay below 128
    // bytes to be read back as given.
    es.push_back(static_cast<std::uint8_t>(decoderConfig.size()));
    for (std::uint8_t byte : decoderConfig)
        es.push_back(byte);
    // Four zero bytes stand for the full atom's version and flags ahead of the ES descriptor.
    Bytes payload(4, 0);
    payload.push_back(0x03);
    payload.push_back(static_cast<std::uint8_t>(es.size()));
    for (std::uint8_t byte : es)
        payload.push_back(byte);
    return payload;
}

repair::SoundEntry parsed(const Bytes& payload) {
    repair::SoundEntry entry;
    // Parses the whole payload into a default-constructed entry, so any field the parser does not
    // reach keeps its default.
    repair::parseESDS(0, payload.size(), payload, entry);
    return entry;
}

TEST(MpegAudioTest, EsdsFields) {
    // A 13-byte decoder configuration body led by object type 0x40.
    const Bytes config13{0x40, 0x15, 0, 0, 0, 0, 1, 0xF4, 0, 0, 1, 0xF4, 0};
    Bytes withSpecific = config13;
    // Appending a tag 5 descriptor of two bytes gives the decoder specific info.
    withSpecific.insert(withSpecific.end(), {0x05, 0x02, 0x12, 0x10});

    auto entry = parsed(esdsPayload(0x00, {}, withSpecific));
    EXPECT_EQ(entry.objectType, 0x40);
    EXPECT_EQ(entry.decoderSpecificInfo, (Bytes{0x12, 0x10}));
    // esdsBody holds the payload without its 4 leading version and flags bytes.
    EXPECT_EQ(entry.esdsBody.size(), esdsPayload(0x00, {}, withSpecific).size() - 4);

    // URL flag with a 5-byte URL, stream dependence and OCR stream fields.
    EXPECT_EQ(parsed(esdsPayload(0x40, {5, 'a', 'b', 'c', 'd', 'e'}, withSpecific)).decoderSpecificInfo,
              (Bytes{0x12, 0x10}));
    // Flags 0x80 and 0x20 each bring a two-byte field, {0, 9} and {0, 7}, which must be skipped to
    // reach the decoder configuration.
    EXPECT_EQ(parsed(esdsPayload(0x80 | 0x20, {0, 9, 0, 7}, withSpecific)).objectType, 0x40);

    entry = parsed(esdsPayload(0x00, {}, config13));
    EXPECT_EQ(entry.objectType, 0x40);
    EXPECT_TRUE(entry.decoderSpecificInfo.empty());
    // A 12-byte body is one byte short of the 13-byte configuration, so no object type is set.
    EXPECT_FALSE(parsed(esdsPayload(0x00, {}, Bytes(12, 0x40))).objectType) << "a 12-byte configuration";
    EXPECT_EQ(parsed(Bytes{0, 0, 0, 0}), repair::SoundEntry{}) << "shorter than 5 bytes";
}

TEST(MpegAudioTest, FrameHeaders) {
    struct Case {
        Bytes bytes;
        std::optional<repair::MPEGHeader> header;
    };
    // Each case is layer, sample rate, channel count and name; a header may follow leading zero
    // bytes, but one that starts too near the end to be complete is not reported.
    const Case cases[] = {
        {{0xFF, 0xFB, 0x90, 0x44}, repair::MPEGHeader{3, 44100, 2, "MPEG-1 Layer III"}},
        {{0xFF, 0xF3, 0x60, 0xC4}, repair::MPEGHeader{3, 22050, 1, "MPEG-2 Layer III"}},
        {{0xFF, 0xE3, 0x88, 0x00}, repair::MPEGHeader{3, 8000, 2, "MPEG-2.5 Layer III"}},
        {{0xFF, 0xFD, 0x84, 0x00}, repair::MPEGHeader{2, 48000, 2, "MPEG-1 Layer II"}},
        {{0xFF, 0xFF, 0x88, 0xC0}, repair::MPEGHeader{1, 32000, 1, "MPEG-1 Layer I"}},
        {{0x00, 0x00, 0xFF, 0xFB, 0x90, 0x44}, repair::MPEGHeader{3, 44100, 2, "MPEG-1 Layer III"}},
        {{0, 0, 0, 0, 0, 0xFF, 0xFB, 0x90}, std::nullopt}, // sync at 5 of 8
        {{0xFF, 0xEB, 0x90, 0x44}, std::nullopt},          // reserved version
        {{0xFF, 0xF9, 0x90, 0x44}, std::nullopt},          // reserved layer
        {{0xFF, 0xFB, 0x9C, 0x44}, std::nullopt},          // reserved rate
        {{0xFF, 0xF1, 0x50, 0x80}, std::nullopt},          // an ADTS header is not layer audio
        {{0xFF, 0xFB, 0x90}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(repair::mpegHeader(c.bytes), c.header);
}

TEST(MpegAudioTest, CodecRules) {
    const Bytes mp3Header{0xFF, 0xFB, 0x90, 0x44};
    const Bytes aacLC{0x12, 0x10};
    const Bytes cutEscape{0xF8};   // the escape without its six bits: no audio object type
    const Bytes aot34{0xF8, 0x40}; // escape 31, then 2: audio object type 34, layer III
    const Bytes aot33{0xF8, 0x20}; // audio object type 33, layer II
    struct Case {
        std::string format;
        std::optional<int> objectType;
        Bytes specific;
        Bytes firstBytes;
        MovieAudioKind kind;
        std::string name;
    };
    using K = MovieAudioKind;
    // For mp4a the object type decides the kind: a header in the first bytes sets the layer of
    // 0x6B, while 0x40 goes by the audio object type in the specific info, with AAC when that
    // cannot be read. Unknown types are named by their hex value, and a blank format is called an
    // unknown codec.
    const Case cases[] = {
        {"mp4a", 0x6B, {}, mp3Header, K::mpeg(3), "MPEG-1 Layer III"},
        {"mp4a", 0x6B, {}, {}, K::mpeg(0), "MPEG-1 Audio"},
        {"mp4a", 0x69, {}, {}, K::mpeg(0), "MPEG-2 Audio"},
        {"mp4a", 0x40, aot34, {}, K::mpeg(3), "MPEG-1 Layer III"},
        {".mp2", std::nullopt, {}, {}, K::mpeg(2), "MPEG-1 Layer II"},
        {"mp1 ", 0x69, {}, {}, K::mpeg(1), "MPEG-2 Layer I"},
        {"mp4a", 0x40, aacLC, {}, K::aac(), "AAC"},
        {"mp4a", 0x40, aot33, mp3Header, K::mpeg(3), "MPEG-1 Layer III"}, // the header wins
        {"mp4a", 0x40, aot33, {}, K::mpeg(2), "MPEG-1 Layer II"},
        {"mp4a", 0x40, cutEscape, {}, K::aac(), "AAC"},
        {"aac ", std::nullopt, {}, {}, K::aac(), "AAC"},
        {"mp4a", 0xA9, aacLC, {}, K::unsupported("object type 0xA9"), "object type 0xA9"},
        {"mp4a", 0x05, {}, {}, K::unsupported("object type 0x05"), "object type 0x05"},
        {"mp4a", std::nullopt, {}, {}, K::unsupported("mp4a"), "mp4a"},
        {"alac", std::nullopt, {}, {}, K::unsupported("alac"), "alac"},
        {"    ", std::nullopt, {}, {}, K::unsupported("an unknown audio codec"), "an unknown audio codec"},
        {"ac-3", std::nullopt, {}, {}, K::unsupported("AC-3"), "AC-3"},
        {"ec-3", std::nullopt, {}, {}, K::unsupported("E-AC-3"), "E-AC-3"},
        {"Opus", std::nullopt, {}, {}, K::unsupported("Opus"), "Opus"},
        {"fLaC", std::nullopt, {}, {}, K::unsupported("FLAC"), "FLAC"},
    };
    for (const auto& c : cases) {
        const auto [kind, name] = repair::classify(c.format, c.objectType, c.specific, c.firstBytes);
        EXPECT_EQ(kind, c.kind) << c.format << " " << name;
        EXPECT_EQ(name, c.name);
    }
}

TEST(MpegAudioTest, FramesPerPacketAndCookies) {
    // An empty or cut configuration counts as 1024 frames per packet.
    const std::pair<Bytes, int> packets[] = {
        {{0x12}, 1024}, {{0x2B}, 2048}, {{0xE8}, 2048}, {{0xF8}, 1024}, {{}, 1024}};
    for (const auto& [config, frames] : packets)
        EXPECT_EQ(repair::aacFramesPerPacket(config), frames);

    // A full ES descriptor: tag 3 with size 0x19, so 25 bytes follow, holding the decoder
    // configuration, the two specific info bytes and a closing tag 6 descriptor.
    const Bytes wrapped{0x03, 0x19, 0x00, 0x02, 0x00, 0x04, 0x11, 0x40, 0x15, 0x00, 0x00, 0x00, 0x00, 0x01,
                        0xF4, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x05, 0x02, 0x12, 0x10, 0x06, 0x01, 0x02};
    EXPECT_EQ(repair::esdsCookie(Bytes{0x12, 0x10}), wrapped);
    // Input that is already a wrapped ES descriptor comes back unchanged, and so does the 33-byte
    // run of 0x12.
    EXPECT_EQ(repair::esdsCookie(wrapped), wrapped);
    EXPECT_EQ(repair::esdsCookie(Bytes(33, 0x12)), Bytes(33, 0x12));
    EXPECT_TRUE(repair::esdsCookie({}).empty());

    MovieAudioTrack track;
    // Without a cookie no format is built.
    EXPECT_FALSE(repair::aacFormat(track)) << "no cookie, no format";
    track.aacCookie = {0x12, 0x10};
    track.aacFramesPerPacket = 2048;
    track.channels = 0;
    // The track's channel count is 0 and no sample rate is set on it, yet the format reports one
    // channel per frame and 44100 Hz.
    const auto format = repair::aacFormat(track);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->magicCookie, wrapped);
    EXPECT_EQ(format->sampleRate, 44100);
    EXPECT_EQ(format->channelsPerFrame, 1u);
    EXPECT_EQ(format->framesPerPacket, 2048u);
    EXPECT_EQ(format->formatID, fourCharCode("aac "));
}

} // namespace
} // namespace quillmark
