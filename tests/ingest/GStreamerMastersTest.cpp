// Masters written by GStreamer's Matroska muxer, which ends every string value
// with a zero byte ("V_VP8\0"). They must open like any other: the H.264 one is
// remuxed, the VP8 one re-encoded, and the proxy holds the source's pictures in
// the source's order.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ingest/CacheKey.h"
#include "ingest/ContainerSniff.h"
#include "ingest/IngestFiles.h"
#include "ingest/MasterPreparation.h"
#include "ingest/MatroskaReader.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/VideoFrameReader.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Decodes every picture in the reader's order until next returns nothing.
std::vector<media::BgraPicture> decodedPictures(const fs::path& file) {
    media::VideoFrameReader reader(file);
    std::vector<media::BgraPicture> pictures;
    while (auto picture = reader.next())
        pictures.push_back(std::move(*picture));
    return pictures;
}

// Mean absolute difference of two pictures of one size, over all channels.
double difference(const media::BgraPicture& a, const media::BgraPicture& b) {
    // Sizes that differ, or no pixels at all, count as infinitely far apart, so such a pair never
    // passes as a close match.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return std::numeric_limits<double>::infinity();
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int{a.pixels[i]} - int{b.pixels[i]});
    return sum / static_cast<double>(a.pixels.size());
}

// Runs gst-launch-1.0 with the pipeline's words as arguments.
bool launch(const std::vector<std::string>& pipeline, std::string& errors) {
    // -q keeps gst-launch quiet, so the captured text is mostly the pipeline's own errors.
    std::vector<std::string> arguments{"-q"};
    arguments.insert(arguments.end(), pipeline.begin(), pipeline.end());
    const auto run = test::runTool("gst-launch-1.0", arguments);
    // Standard error comes before standard output so a failure message shows both.
    errors = run.errors + run.output;
    return run.exitCode == 0;
}

// Builds the two GStreamer masters once for the whole suite in one shared directory. When a tool
// or element is missing it records a reason, and each test is then skipped instead of failed.
class GStreamerMastersTest : public test::TempHomeTest {
  protected:
    static void SetUpTestSuite() {
        if (!test::toolAvailable("gst-launch-1.0") || !test::toolAvailable("gst-inspect-1.0")) {
            skipReason = "gst-launch-1.0 (gstreamer1.0-tools) is needed to make the fixtures";
            return;
        }
        // Every element the two pipelines name must be installed before any file is made.
        for (const char* element : {"videotestsrc", "audiotestsrc", "audioconvert", "vp8enc", "vorbisenc",
                                    "webmmux", "matroskamux", "x264enc"}) {
            if (test::runTool("gst-inspect-1.0", {element}).exitCode != 0) {
                skipReason = std::string("the GStreamer element ") + element + " is not installed";
                return;
            }
        }
        // The first AAC encoder that gst-inspect finds is used for the H.264 master.
        for (const char* encoder : {"avenc_aac", "voaacenc"}) {
            if (test::runTool("gst-inspect-1.0", {encoder}).exitCode == 0) {
                aacEncoder = encoder;
                break;
            }
        }
        if (aacEncoder.empty()) {
            skipReason = "neither avenc_aac (gstreamer1.0-libav) nor voaacenc is installed";
            return;
        }

        // The directory is static and heap-held so both files outlive single tests.
        // TearDownTestSuite deletes it.
        dir = new test::TempDir;
        // Three seconds at 25 pictures per second; the ball moves, so each picture differs.
        const std::vector<std::string> picture{"videotestsrc", "pattern=ball", "num-buffers=75", "!",
                                               "video/x-raw,width=64,height=48,framerate=25/1"};
        const std::vector<std::string> sound{
            "audiotestsrc", "num-buffers=140", "!", "audio/x-raw,rate=48000,channels=1", "!", "audioconvert"};
        // The muxer is named mux and feeds a filesink. The video and audio branches each end at
        // "mux.", which links them to the muxer. A failed launch shows up as a test failure, not a
        // skip.
        const auto make = [&](const std::string& name, const std::string& muxer,
                              const std::string& videoEncoder, const std::string& audioEncoder) {
            std::vector<std::string> pipeline{muxer, "name=mux", "!", "filesink",
                                              "location=" + (dir->path() / name).string()};
            pipeline.insert(pipeline.end(), picture.begin(), picture.end());
            pipeline.insert(pipeline.end(), {"!", videoEncoder, "!", "mux."});
            pipeline.insert(pipeline.end(), sound.begin(), sound.end());
            pipeline.insert(pipeline.end(), {"!", audioEncoder, "!", "mux."});
            std::string errors;
            const bool made = launch(pipeline, errors);
            EXPECT_TRUE(made) << name << ": " << errors;
        };
        make("vp8-vorbis.webm", "webmmux", "vp8enc", "vorbisenc");
        make("h264-aac.mkv", "matroskamux", "x264enc", aacEncoder);
    }

    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override {
        // A reason set during suite setup turns every test into a skip.
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
    }

    static inline std::string skipReason;
    static inline std::string aacEncoder;
    static inline test::TempDir* dir = nullptr;
};

// Guards the premise: if the muxer stopped padding CodecID with a zero, the other test would no
// longer cover that case.
TEST_F(GStreamerMastersTest, TheMuxerPadsItsStringValues) {
    const auto bytes = test::readBytes(dir->path() / "vp8-vorbis.webm");
    const std::string padded("V_VP8\0", 6);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), padded.begin(), padded.end()), bytes.end())
        << "the fixture no longer shows the padding this suite is about";
}

TEST_F(GStreamerMastersTest, MastersBecomeReadableProxiesWithTheSourcePictures) {
    struct Case {
        std::string name;
        MasterCodec codec;
        std::string proxySuffix;
        std::vector<std::string> audioCodecs; // in the proxy; Vorbis is left out
        bool picturesCopied;
    };
    // H.264 and AAC are copied into an MP4. VP8 is re-encoded, and the Vorbis audio does not reach
    // the proxy.
    const Case cases[] = {
        {"h264-aac.mkv", MasterCodec::avc, "-copy.mp4", {"aac"}, true},
        {"vp8-vorbis.webm", MasterCodec::vp8, "-encode.mp4", {}, false},
    };
    const fs::path cache = temp.home() / "Cache";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path master = dir->path() / c.name;
        ASSERT_TRUE(fs::exists(master));
        EXPECT_TRUE(sniffFirstMebibyte(master).isMatroska);
        EXPECT_EQ(MatroskaReader::videoCodec(master), c.codec);

        const fs::path readable = MasterOpen::readableURL(master, cache);
        // The proxy name is the master's cache key plus a suffix naming copy or encode, under
        // Cache/Proxies.
        EXPECT_EQ(readable, cache / "Proxies" / (MasterOpen::cacheKey(master) + c.proxySuffix));

        const auto info = media::probeAsset(readable);
        ASSERT_EQ(info.videoTracks.size(), 1u);
        // Either way the proxy's video is H.264.
        EXPECT_EQ(info.videoTracks.front().codecName, "h264");
        std::vector<std::string> audioCodecs;
        for (const auto& track : info.audioTracks)
            audioCodecs.push_back(track.codecName);
        EXPECT_EQ(audioCodecs, c.audioCodecs);
        EXPECT_NEAR(info.durationSeconds, 3.0, 0.25);

        const auto source = decodedPictures(master);
        const auto proxy = decodedPictures(readable);
        // 75 is the num-buffers given to videotestsrc.
        ASSERT_EQ(source.size(), 75u);
        ASSERT_EQ(proxy.size(), source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            SCOPED_TRACE("picture " + std::to_string(i));
            // Times are compared from each file's first picture, so a shifted start is allowed but
            // order and spacing must match within 1 ms.
            EXPECT_NEAR(proxy[i].seconds - proxy[0].seconds, source[i].seconds - source[0].seconds, 1e-3);
            if (c.picturesCopied) {
                // A copied stream must decode to the very same pixels.
                EXPECT_EQ(proxy[i].pixels, source[i].pixels);
                continue;
            }
            // Re-encoded: close to its own source picture, closer than to any other.
            const double own = difference(proxy[i], source[i]);
            // Re-encoding loss must stay under a mean of 8 per channel value.
            EXPECT_LT(own, 8.0);
            for (std::size_t j = 0; j < source.size(); ++j) {
                // Source pictures identical to picture i are skipped, since the proxy cannot be
                // strictly closer to picture i than to its exact twin.
                if (j != i && difference(source[j], source[i]) > 0) {
                    EXPECT_LT(own, difference(proxy[i], source[j])) << "matches picture " << j;
                }
            }
        }
    }
}

} // namespace
} // namespace quillmark
