#include <gtest/gtest.h>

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
        const auto read = MatroskaReader::vint(c.bytes, 0, c.strip);
        ASSERT_EQ(read.has_value(), c.value.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->value, *c.value);
        EXPECT_EQ(read->length, c.length);
        EXPECT_EQ(read->end, static_cast<std::size_t>(c.length));
        EXPECT_EQ(isUnknownSize(read->value, read->length), c.unknown);
    }
    EXPECT_FALSE(MatroskaReader::vint(Bytes{0x81}, 1, true)) << "offset outside the buffer";
}

TEST(EbmlTest, ListingChildrenKeepsThoseBeforeABrokenOne) {
    const Bytes first = eb::uintElement(0xD7, 1);
    const Bytes second = eb::stringElement(0x86, "V_VP9");
    Bytes third = eb::element(0xAE, Bytes(10, 0));
    third.resize(third.size() - 1); // its size now runs past the payload
    const Bytes payload = eb::join({first, second, third});
    const auto spans = MatroskaReader::spans(payload);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0], (EbmlSpan{0xD7, 2, 3}));
    EXPECT_EQ(spans[1].id, 0x86u);
    EXPECT_EQ(Bytes(payload.begin() + static_cast<long>(spans[1].start),
                    payload.begin() + static_cast<long>(spans[1].end)),
              eb::text("V_VP9"));

    EXPECT_TRUE(MatroskaReader::spans(eb::unknownSizeElement(0xAE, Bytes(8, 0))).empty());
    EXPECT_TRUE(MatroskaReader::spans(Bytes{0xEC, 0x80}).empty()) << "fewer than three bytes hold no element";
}

TEST(EbmlTest, TimecodeScaleTakesTheFirstNonZeroValue) {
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
