/*
 * Checks the writer path that decodes VP8 and VP9 pictures and encodes them as H.264 into an MP4
 * proxy. reencode builds a ProxyJob like the remux tests do, but it hands over a PictureDecoder
 * and even output dimensions and sets no video format. The tests decode master and proxy and
 * compare their frames by time and mean colour difference. They also check that a 10-bit picture
 * fails with a readable sentence and leaves no output, and they pin how averageBitRate scales with
 * picture size.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/MatroskaFormats.h"
#include "ingest/ProxyWriter.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/VideoFrameReader.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::args;
using test::makeMedia;
using test::testPicture;

struct DecoderDeleter {
    // Used by unique_ptr so the decoder is destroyed even when writeProxy throws.
    void operator()(PictureDecoder* decoder) const { picture_decoder_destroy(decoder); }
};

void reencode(const std::filesystem::path& master, const std::filesystem::path& destination) {
    MatroskaReader reader(master);
    MatroskaAccess::ProxyJob job;
    job.reader = &reader;
    for (const auto& [number, track] : reader.tracks()) {
        if (track.kind == MatroskaTrack::Kind::video && job.videoTrack.number == 0)
            job.videoTrack = track;
        if (track.kind == MatroskaTrack::Kind::audio && !job.audioTrack && track.codecID == "A_AAC")
            job.audioTrack = track;
    }
    if (job.audioTrack)
        job.audioFormat = audioFormat(*job.audioTrack);
    std::unique_ptr<PictureDecoder, DecoderDeleter> decoder(
        picture_decoder_create(job.videoTrack.codecID == "V_VP9" ? 1 : 0));
    job.decoder = decoder.get();
    // Width and height are rounded down to even and kept at 2 or more: 161 becomes 160, and a
    // width of 1 becomes 2.
    job.width = static_cast<int>(std::max<std::int64_t>(job.videoTrack.width - job.videoTrack.width % 2, 2));
    job.height =
        static_cast<int>(std::max<std::int64_t>(job.videoTrack.height - job.videoTrack.height % 2, 2));
    job.destination = destination;
    MatroskaAccess::writeProxy(job);
}

std::vector<media::BgraPicture> pictures(const std::filesystem::path& file) {
    media::VideoFrameReader reader(file);
    std::vector<media::BgraPicture> all;
    while (auto picture = reader.next())
        all.push_back(std::move(*picture));
    return all;
}

// Mean absolute difference of the colour bytes over the common top-left area.
double difference(const media::BgraPicture& a, const media::BgraPicture& b) {
    const int width = std::min(a.width, b.width), height = std::min(a.height, b.height);
    double total = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                total += std::abs(int(a.pixels[(y * a.width + x) * 4 + c]) -
                                  int(b.pixels[(y * b.width + x) * 4 + c]));
    // Divides by the number of bytes compared, giving a value from 0 to 255.
    return total / (width * height * 3.0);
}

TEST(ReencodeWriter, EncodesVpPicturesAsH264AtTheirOwnTimes) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        int width, height;
        bool sound;
    };
    const std::vector<std::string> vp9{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-pix_fmt", "yuv420p"};
    // Opus in the WebM is not carried, so that proxy has no sound; the VP8 case adds alternate
    // reference frames, which are never shown; the 161x121 source is expected at 160x120.
    const Case cases[] = {
        {"vp9.webm", args({testPicture(1, 160, 120, 25), test::testTone(1), vp9}), 160, 120,
         false}, // Opus is left out
        {"vp9-aac.mkv", args({testPicture(1, 160, 120, 25), test::testTone(1), vp9, {"-c:a", "aac"}}), 160,
         120, true},
        {"vp8-altref.webm",
         args(
             {testPicture(1, 160, 120, 25), {"-c:v", "libvpx", "-auto-alt-ref", "1", "-lag-in-frames", "8"}}),
         160, 120, false},
        {"odd.webm", args({testPicture(1, 161, 121, 25), vp9}), 160, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto master = makeMedia(dir.path(), c.name, c.arguments);
        const auto proxy = dir.path() / (c.name + ".mp4");
        ASSERT_NO_THROW(reencode(master, proxy));
        const media::AssetInfo info = media::probeAsset(proxy);
        ASSERT_EQ(info.videoTracks.size(), 1u);
        EXPECT_EQ(info.videoTracks.front().codecName, "h264");
        EXPECT_EQ(info.videoTracks.front().naturalWidth, c.width);
        EXPECT_EQ(info.videoTracks.front().naturalHeight, c.height);
        EXPECT_EQ(info.audioTracks.size(), c.sound ? 1u : 0u);
        // Profile High with has_b_frames 0 means the encoder writes no reordered frames.
        EXPECT_EQ(test::runTool("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                            "stream=has_b_frames,profile", "-of", "csv=p=0", proxy.string()})
                      .output,
                  "High,0\n");

        const auto source = pictures(master);
        const auto encoded = pictures(proxy);
        ASSERT_EQ(encoded.size(), source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            // Proxy times start at zero, so each source time is shifted by the first frame's time.
            EXPECT_NEAR(encoded[i].seconds, source[i].seconds - source[0].seconds, 0.0011) << i;
            // A lossy encode may change colours, but by less than 12 per byte on average.
            EXPECT_LT(difference(encoded[i], source[i]), 12.0) << i;
        }
    }
}

TEST(ReencodeWriter, APictureItCannotTakeFailsWithTheConversionSentence) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // The 10-bit pixel format gives a picture the re-encoding path does not accept.
    const auto master = makeMedia(
        dir.path(), "deep.webm", args({testPicture(0.4), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p10le"}}));
    const auto proxy = dir.path() / "deep.mp4";
    try {
        reencode(master, proxy);
        FAIL() << "encoded a 10-bit picture";
    } catch (const MatroskaAccess::Failure& failure) {
        // The sentence ends with the decoded picture's bit depth and size.
        EXPECT_EQ(failure.message,
                  "Quillmark could not convert this picture. The original file was not changed. "
                  "Decoded picture is 10-bit 160x120.");
    }
    // Neither the proxy nor its partial file may be left behind after the failure.
    EXPECT_FALSE(std::filesystem::exists(proxy));
    EXPECT_FALSE(std::filesystem::exists(MatroskaAccess::partialURL(proxy)));
}

TEST(ReencodeWriter, BitRateFollowsThePictureSizeWithinItsBounds) {
    struct Case {
        int width, height;
        std::int64_t expected;
    };
    // The rate is 8 bits per pixel kept between 8,000,000 and 80,000,000: 1920x1080 gives
    // 16,588,800; 1280x720 would give 7,372,800 and is raised to 8,000,000; 4096x2560 would give
    // 83,886,080 and is capped at 80,000,000.
    for (const Case& c : {Case{1920, 1080, 16588800}, Case{640, 360, 8000000}, Case{1280, 720, 8000000},
                          Case{3840, 2160, 66355200}, Case{4096, 2560, 80000000}, Case{8192, 4320, 80000000}})
        EXPECT_EQ(MatroskaAccess::averageBitRate(c.width, c.height), c.expected)
            << c.width << "x" << c.height;
}

} // namespace
} // namespace quillmark
