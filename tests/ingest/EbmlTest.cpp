/*
 * Tests the EBML primitives in MatroskaReader and ContainerSniff. vint reads a variable-length
 * integer at an offset and either keeps or strips its length-marker bit. spans lists an element's
 * children. ebmlText reads string values. parseTracks and timecodeScale read track and Info
 * values.
 */
#include <gtest/gtest.h>

#include "ingest/ContainerSniff.h"
#include "ingest/MatroskaReader.h"
#include "support/EbmlBuilder.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace eb = test::ebml;

TEST(EbmlTest, VariableLengthIntegers) {
    struct Case {
        Bytes bytes;
        bool strip;
        std::optional<std::uint64_t> value;
        int length;
        bool unknown;
    };
    // Strip is false only for the 4-byte ID, which keeps its marker bit the way element IDs are
    // compared. A size whose value bits are all ones, 2^(7·length)−1 (127 for one byte, 0x3FFF for
    // two, 2^56−1 for eight), is the unknown-size marker.
    const Case cases[] = {
        {{0x81}, true, 1, 1, false},
        {{0xFE}, true, 126, 1, false},
        {{0xFF}, true, 127, 1, true},
        {{0x1A, 0x45, 0xDF, 0xA3}, false, 0x1A45DFA3, 4, false},
        {{0x40, 0x02}, true, 2, 2, false},
        {{0x7F, 0xFF}, true, 0x3FFF, 2, true},
        {{0x01, 0, 0, 0, 0, 0, 1, 0}, true, 256, 8, false},
        {{0x00, 0, 0, 0, 0, 0, 1, 0}, true, 256, 8, false}, // a first byte 0 reads as eight bytes
        {{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true, (std::uint64_t{1} << 56) - 1, 8, true},
        {{0x40}, true, std::nullopt, 0, false}, // runs past the end
        {{}, true, std::nullopt, 0, false},
    };
    for (const auto& c : cases) {
        // Reading from offset 0 makes end equal to length, which is what the following checks
        // expect.
        const auto read = MatroskaReader::vint(c.bytes, 0, c.strip);
        ASSERT_EQ(read.has_value(), c.value.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->value, *c.value);
        EXPECT_EQ(read->length, c.length);
        EXPECT_EQ(read->end, static_cast<std::size_t>(c.length));
        EXPECT_EQ(isUnknownSize(read->value, read->length), c.unknown);
    }
    // An offset at or past the end reads nothing rather than running out of bounds.
    EXPECT_FALSE(MatroskaReader::vint(Bytes{0x81}, 1, true)) << "offset outside the buffer";
}

TEST(EbmlTest, ListingChildrenKeepsThoseBeforeABrokenOne) {
    const Bytes first = eb::uintElement(0xD7, 1);
    const Bytes second = eb::stringElement(0x86, "V_VP9");
    Bytes third = eb::element(0xAE, Bytes(10, 0));
    // Cutting one byte leaves the third child's declared size of 10 longer than what remains.
    third.resize(third.size() - 1); // its size now runs past the payload
    const Bytes payload = eb::join({first, second, third});
    const auto spans = MatroskaReader::spans(payload);
    ASSERT_EQ(spans.size(), 2u);
    // The 0xD7 uint element has a 1-byte ID, a 1-byte size and a 1-byte payload, so its payload
    // spans 2 to 3.
    EXPECT_EQ(spans[0], (EbmlSpan{0xD7, 2, 3}));
    EXPECT_EQ(spans[1].id, 0x86u);
    EXPECT_EQ(Bytes(payload.begin() + static_cast<long>(spans[1].start),
                    payload.begin() + static_cast<long>(spans[1].end)),
              eb::text("V_VP9"));

    // A child of unknown size has no known end, so none is listed.
    EXPECT_TRUE(MatroskaReader::spans(eb::unknownSizeElement(0xAE, Bytes(8, 0))).empty());
    EXPECT_TRUE(MatroskaReader::spans(Bytes{0xEC, 0x80}).empty()) << "fewer than three bytes hold no element";
}

// Some muxers end string values with a zero byte; the value ends there, in the
// track table and in the sniff alike, and the codec match stays exact.
TEST(EbmlTest, StringValuesEndAtTheFirstZeroByte) {
    struct Case {
        std::string stored;
        std::string value;
        MasterCodec codec;
    };
    // The match stays case-sensitive ("v_vp8" is other), and a zero inside the ID ends it early,
    // leaving "V_VP".
    const Case cases[] = {
        {"V_VP8", "V_VP8", MasterCodec::vp8},
        {std::string("V_VP8\0", 6), "V_VP8", MasterCodec::vp8},
        {std::string("V_VP8\0\0\0", 8), "V_VP8", MasterCodec::vp8},
        {std::string("\0", 1), "", MasterCodec::other},
        {"", "", MasterCodec::other},
        {std::string("V_VP\08", 6), "V_VP", MasterCodec::other},
        {"v_vp8", "v_vp8", MasterCodec::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        EXPECT_EQ(ebmlText(eb::text(c.stored)), c.value);

        const Bytes entry = eb::videoTrackEntry(1, c.stored);
        const auto table = MatroskaReader::parseTracks(entry);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table.at(1).codecID, c.value);
        EXPECT_EQ(masterCodecForCodecID(table.at(1).codecID), c.codec);

        // The DocType itself is zero-padded, and the data must still be judged Matroska.
        const Bytes file = eb::join({eb::ebmlHeader(std::string("webm\0", 5)),
                                     eb::element(eb::segmentID, eb::element(eb::tracksID, entry))});
        const auto sniff = sniffContainer(file);
        EXPECT_EQ(sniff.codecID, c.value);
        EXPECT_TRUE(sniff.isMatroska);
    }
    // An invalid 0xFF byte becomes U+FFFD (EF BF BD). The text stops at the zero, so the last 0xFF
    // is never read.
    EXPECT_EQ(ebmlText(Bytes{'A', 0xFF, 'B', 0, 0xFF}), "A\xEF\xBF\xBD"
                                                        "B");
}

TEST(EbmlTest, TimecodeScaleTakesTheFirstNonZeroValue) {
    // A scale of 0 alone is treated as absent, not as zero.
    EXPECT_EQ(MatroskaReader::timecodeScale(eb::uintElement(0x2AD7B1, 0)), std::nullopt);
    EXPECT_EQ(
        MatroskaReader::timecodeScale(eb::join(
            {eb::uintElement(0x2AD7B1, 0), eb::uintElement(0x2AD7B1, 500000), eb::uintElement(0x2AD7B1, 7)})),
        500000.0);
    // More than eight bytes keep the low 64 bits.
    EXPECT_EQ(
        MatroskaReader::timecodeScale(eb::element(0x2AD7B1, Bytes{0xFF, 0, 0, 0, 0, 0, 0, 0x0F, 0x42, 0x40})),
        1000000.0);
}

} // namespace
} // namespace quillmark
