/*
 * Checks splitLaces, which cuts a Matroska block payload into frames by lacing kind (0 none, 1
 * Xiph, 2 fixed, 3 EBML, as the cases pair them), and splitData, which cuts a buffer by a list of
 * sizes. Damaged size headers are expected to give back the whole payload as one frame, count byte
 * included, rather than fail. Round trips through the EbmlBuilder lacing helpers cover every frame
 * count a block can hold.
 */
#include <gtest/gtest.h>

#include "ingest/MatroskaLacing.h"
#include "support/EbmlBuilder.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Frames = std::vector<Bytes>;
namespace eb = test::ebml;

std::vector<std::size_t> sizesOf(const Frames& frames) {
    std::vector<std::size_t> sizes;
    for (const auto& frame : frames)
        sizes.push_back(frame.size());
    return sizes;
}

// Fills count bytes with from, from+1 and so on, wrapping at 256, so each frame's bytes show
// exactly where it was cut.
Bytes counting(std::size_t count, std::uint8_t from = 0) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(from + i);
    return bytes;
}

TEST(MatroskaLacingTest, ByteExamples) {
    struct Case {
        const char* name;
        Bytes payload;
        int lacing;
        std::vector<std::size_t> sizes;
    };
    // The first byte is the frame count minus one. Xiph 02 05 03 gives frames of 5 and 3, and the
    // last frame takes 10−8 = 2. A Xiph run FF 02 adds up to 257, leaving 300−257 = 43. EBML 85 is
    // a first size of 5 and BE a signed difference of −1, giving 4, and the last frame takes 12−9
    // = 3. Fixed lacing gives 10/3 = 3 per frame, and the last frame takes the 4 left over.
    const Case cases[] = {
        {"xiph 5 3 2", eb::join({{0x02, 0x05, 0x03}, counting(10)}), 1, {5, 3, 2}},
        {"xiph run FF 02 is 257", eb::join({{0x01, 0xFF, 0x02}, counting(300)}), 1, {257, 43}},
        {"ebml 5 4 3", eb::join({{0x02, 0x85, 0xBE}, counting(12)}), 3, {5, 4, 3}},
        {"fixed 3 3 4", eb::join({{0x02}, counting(10)}), 2, {3, 3, 4}},
        {"no lacing", counting(7), 0, {7}},
        {"xiph sizes past the end", eb::join({{0x02, 0x09, 0x09}, counting(10)}), 1, {13}},
        {"ebml unreadable size", Bytes{0x02, 0x00}, 3, {2}},
        {"fixed with fewer bytes than frames", Bytes{0x04, 1, 2}, 2, {3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizesOf(splitLaces(c.payload, c.lacing)), c.sizes) << c.name;

    const auto frames = splitLaces(eb::join({{0x02, 0x05, 0x03}, counting(10)}), 1);
    EXPECT_EQ(frames[1], counting(3, 5));
    EXPECT_EQ(frames[2], counting(2, 8));
    // An empty payload gives no frames at all, not one empty frame.
    EXPECT_TRUE(splitLaces({}, 1).empty());
}

// Every frame count a block can carry (1 to 256) comes back frame for frame,
// for each lacing kind and for frames of varied and of equal sizes.
TEST(MatroskaLacingTest, EveryLegalLaceCountSplitsExactly) {
    for (std::size_t count = 1; count <= 256; ++count) {
        Frames varied, equal;
        for (std::size_t i = 0; i < count; ++i) {
            // Sizes from 1 + (i·37) mod 300 range from 1 to 300, so some Xiph sizes need runs of
            // FF bytes.
            varied.push_back(counting(1 + (i * 37) % 300, static_cast<std::uint8_t>(i)));
            equal.push_back(counting(3, static_cast<std::uint8_t>(i)));
        }
        EXPECT_EQ(splitLaces(eb::xiphLace(varied), 1), varied) << "xiph " << count;
        EXPECT_EQ(splitLaces(eb::ebmlLace(varied), 3), varied) << "ebml " << count;
        EXPECT_EQ(splitLaces(eb::fixedLace(equal), 2), equal) << "fixed " << count;
    }
}

// A count byte of 00 means one frame, so every lacing kind returns the rest of the payload without
// reading any sizes.
TEST(MatroskaLacingTest, ALaceOfOneFrameDropsItsCountByte) {
    for (int lacing : {1, 2, 3})
        EXPECT_EQ(splitLaces(Bytes{0x00, 7, 8, 9}, lacing), (Frames{{7, 8, 9}})) << lacing;
}

TEST(MatroskaLacingTest, DamagedEbmlSizesGiveTheWholePayload) {
    // A difference that makes a size negative, and a first size larger than the block.
    const Bytes negative = eb::join({{0x02, 0x82, 0x80}, counting(10)}); // 2, then 2 − 63
    const Bytes huge = eb::join({{0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, counting(4)});
    EXPECT_EQ(splitLaces(negative, 3), (Frames{negative}));
    EXPECT_EQ(splitLaces(huge, 3), (Frames{huge}));
}

// Cuts from offset 0 at each size in turn: 2, 3 and 1 use all 6 bytes exactly. A negative size, or
// sizes that sum past the buffer (4+3 > 6), give the whole buffer as one frame, and an empty size
// list gives no frames.
TEST(MatroskaLacingTest, SplitDataCutsOrGivesTheWholeBuffer) {
    const Bytes bytes = counting(6);
    const std::int64_t fitting[] = {2, 3, 1};
    const std::int64_t negative[] = {2, -1};
    const std::int64_t tooLong[] = {4, 3};
    EXPECT_EQ(splitData(bytes, 0, fitting), (Frames{{0, 1}, {2, 3, 4}, {5}}));
    EXPECT_EQ(splitData(bytes, 0, negative), (Frames{bytes}));
    EXPECT_EQ(splitData(bytes, 0, tooLong), (Frames{bytes}));
    EXPECT_TRUE(splitData(bytes, 0, {}).empty());
}

} // namespace
} // namespace quillmark
