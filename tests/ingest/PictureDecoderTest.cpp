/*
 * Tests the C interface of the picture decoder. A decoder comes from picture_decoder_create with a
 * codec flag, and picture_decoder_decode writes each compressed block into caller-owned NV12 luma
 * and chroma planes of given strides and size. A result of 0 means a picture was written, a
 * negative one means failure, and picture_decoder_message then describes it. decodeFile drives a
 * whole Matroska/WebM file through one decoder, and its pictures are compared byte for byte with
 * what FFmpeg produces for the same file and size.
 */
#include "ingest/PictureDecoder.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "ingest/MatroskaReader.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

struct DecoderDeleter {
    // Lets unique_ptr release decoders through picture_decoder_destroy.
    void operator()(PictureDecoder* decoder) const { picture_decoder_destroy(decoder); }
};
using Decoder = std::unique_ptr<PictureDecoder, DecoderDeleter>;

struct Nv12 {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes; // luma rows, then interleaved chroma rows, no padding
    std::uint8_t* y() { return bytes.data(); }
    // Chroma starts right after width × height luma bytes, so both planes use the width as their
    // stride.
    std::uint8_t* uv() { return bytes.data() + width * height; }
};

Nv12 picture(int width, int height) {
    // Each buffer is filled with 0xEE so bytes the decoder never writes can be told apart; chroma
    // takes height / 2 rows.
    return {width, height, std::vector<std::uint8_t>(width * height + width * (height / 2), 0xEE)};
}

struct Decoded {
    std::vector<int> results;
    std::vector<std::uint8_t> pictures; // every written picture, one after another
    std::string lastMessage;
};

// Hands every video block of a Matroska/WebM file to one decoder, in file order.
Decoded decodeFile(const std::filesystem::path& file, bool vp9, int width, int height) {
    MatroskaReader reader(file);
    std::int64_t video = 0;
    for (const auto& [number, track] : reader.tracks())
        if (track.kind == MatroskaTrack::Kind::video)
            video = number;
    // Flag 1 picks VP9 and 0 VP8 here; if several video tracks exist, the last one listed is used.
    Decoder decoder(picture_decoder_create(vp9 ? 1 : 0));
    EXPECT_TRUE(decoder);
    Decoded decoded;
    while (auto sample = reader.nextSample()) {
        if (sample->trackNumber != video)
            continue;
        Nv12 out = picture(width, height);
        const int result = picture_decoder_decode(decoder.get(), sample->data.data(),
                                                  static_cast<std::int32_t>(sample->data.size()), out.y(),
                                                  width, out.uv(), width, width, height);
        decoded.results.push_back(result);
        // Only a result of 0 appends a picture, so other non-negative results add an entry to
        // results without one.
        if (result == 0)
            decoded.pictures.insert(decoded.pictures.end(), out.bytes.begin(), out.bytes.end());
        // The first negative result ends decoding and keeps the decoder's message for the test.
        if (result < 0) {
            decoded.lastMessage = picture_decoder_message(decoder.get());
            break;
        }
    }
    return decoded;
}

// What FFmpeg decodes from the same file, as NV12 of the given size (cropped from the top left).
std::vector<std::uint8_t> ffmpegNv12(const std::filesystem::path& file, const std::filesystem::path& out,
                                     int width, int height) {
    // The crop keeps the top left of each frame at the expected size, matching the even proxy size
    // the decoder is asked for.
    const auto run =
        test::runTool("ffmpeg", {"-y", "-loglevel", "error", "-i", file.string(), "-vf",
                                 "crop=" + std::to_string(width) + ":" + std::to_string(height) + ":0:0",
                                 "-pix_fmt", "nv12", "-f", "rawvideo", out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return test::readBytes(out);
}

TEST(PictureDecoder, WritesTheSamePicturesAsFfmpegIncludingHiddenFramesAndOddSizes) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        bool vp9;
        int width, height; // expected (even) proxy size
    };
    const std::vector<std::string> altRef{"-auto-alt-ref", "1", "-lag-in-frames", "8", "-b:v", "200k"};
    // The altRef options give the encoder hidden frames; the 161 × 121 source must come out as the
    // even size 160 × 120.
    const Case cases[] = {
        {"vp8.webm", test::args({test::testPicture(1, 160, 120, 10), {"-c:v", "libvpx"}, altRef}), false, 160,
         120},
        {"vp9.webm",
         test::args(
             {test::testPicture(1, 160, 120, 10), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p"}, altRef}),
         true, 160, 120},
        {"odd.webm",
         test::args({test::testPicture(1, 161, 121, 10), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p"}}),
         true, 160, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = test::makeMedia(dir.path(), c.name, c.arguments);
        const Decoded decoded = decodeFile(file, c.vp9, c.width, c.height);
        EXPECT_EQ(decoded.lastMessage, "");
        // Ten source frames must give exactly ten written pictures, however many blocks the hidden
        // frames add.
        EXPECT_EQ(std::count(decoded.results.begin(), decoded.results.end(), 0), 10);
        EXPECT_EQ(decoded.pictures, ffmpegNv12(file, dir.path() / (c.name + ".nv12"), c.width, c.height));
    }
}

TEST(PictureDecoder, RefusesPicturesItCannotWriteWithTheirDescription) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        int width, height;
        std::string message;
    };
    // A 10-bit picture, a 4:4:4 picture and a size mismatch in either direction are each refused
    // with -2 and a message naming the decoded picture.
    const Case cases[] = {
        {"deep.webm", test::args({test::testPicture(0.2), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p10le"}}),
         160, 120, "Decoded picture is 10-bit 160x120."},
        {"full.webm", test::args({test::testPicture(0.2), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv444p"}}),
         160, 120, "Decoded picture is 160x120 (format 262), not 160x120."},
        {"small.webm", test::args({test::testPicture(0.2), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p"}}),
         158, 120, "Decoded picture is 160x120 (format 258), not 158x120."},
        {"big.webm", test::args({test::testPicture(0.2), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p"}}), 160,
         118, "Decoded picture is 160x120 (format 258), not 160x118."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = test::makeMedia(dir.path(), c.name, c.arguments);
        const Decoded decoded = decodeFile(file, true, c.width, c.height);
        ASSERT_FALSE(decoded.results.empty());
        EXPECT_EQ(decoded.results.back(), -2);
        EXPECT_EQ(decoded.lastMessage, c.message);
        EXPECT_TRUE(decoded.pictures.empty());
    }
}

TEST(PictureDecoder, ReportsEmptyAndDamagedBlocks) {
    Decoder decoder(picture_decoder_create(1));
    ASSERT_TRUE(decoder);
    // Before any decode, and for a null decoder, the message is the generic one.
    EXPECT_STREQ(picture_decoder_message(decoder.get()), "The picture could not be decoded.");
    EXPECT_STREQ(picture_decoder_message(nullptr), "The picture could not be decoded.");

    Nv12 out = picture(16, 16);
    const std::uint8_t byte = 0;
    // Null data, zero size, a null chroma plane and a null decoder each give -1 without decoding.
    EXPECT_EQ(picture_decoder_decode(decoder.get(), nullptr, 4, out.y(), 16, out.uv(), 16, 16, 16), -1);
    EXPECT_STREQ(picture_decoder_message(decoder.get()), "The picture block was empty.");
    EXPECT_EQ(picture_decoder_decode(decoder.get(), &byte, 0, out.y(), 16, out.uv(), 16, 16, 16), -1);
    EXPECT_EQ(picture_decoder_decode(decoder.get(), &byte, 1, out.y(), 16, nullptr, 16, 16, 16), -1);
    EXPECT_EQ(picture_decoder_decode(nullptr, &byte, 1, out.y(), 16, out.uv(), 16, 16, 16), -1);

    const std::vector<std::uint8_t> garbage(64, 0x5A);
    // A block of repeated 0x5A is not valid video, so decoding fails with -1 and a message other
    // than the generic one.
    EXPECT_EQ(picture_decoder_decode(decoder.get(), garbage.data(), 64, out.y(), 16, out.uv(), 16, 16, 16),
              -1);
    const std::string message = picture_decoder_message(decoder.get());
    EXPECT_NE(message, "The picture could not be decoded.");
    EXPECT_FALSE(message.empty());
    // The message must be non-empty and shorter than 192 bytes.
    EXPECT_LT(message.size(), 192u);
    EXPECT_EQ(out.bytes, picture(16, 16).bytes); // nothing written
}

TEST(PictureDecoder, WritesOnlyTheRequestedBytesOfATinyPicture) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto file =
        test::makeMedia(dir.path(), "tiny.webm",
                        test::args({{"-f", "lavfi", "-i", "color=c=white:size=2x2:rate=5:duration=0.2"},
                                    {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p"}}));
    MatroskaReader reader(file);
    auto sample = reader.nextSample();
    ASSERT_TRUE(sample);
    Decoder decoder(picture_decoder_create(1));
    // Rows of 8 bytes, so anything written past the 2 × 2 picture shows.
    std::vector<std::uint8_t> y(16, 0xEE), uv(8, 0xEE);
    ASSERT_EQ(picture_decoder_decode(decoder.get(), sample->data.data(),
                                     static_cast<std::int32_t>(sample->data.size()), y.data(), 8, uv.data(),
                                     8, 2, 2),
              0);
    for (std::size_t i : {0u, 1u, 8u, 9u})
        EXPECT_GT(y[i], 200) << i; // white luma
    // A 2 × 2 picture has one interleaved chroma pair, near the neutral 128 for white.
    EXPECT_NEAR(uv[0], 128, 3);
    EXPECT_NEAR(uv[1], 128, 3);
    for (std::size_t i : {2u, 7u, 10u, 15u})
        EXPECT_EQ(y[i], 0xEE) << i;
    // Every chroma byte after the first pair must remain untouched.
    for (std::size_t i = 2; i < uv.size(); ++i)
        EXPECT_EQ(uv[i], 0xEE) << i;
}

} // namespace
} // namespace quillmark
