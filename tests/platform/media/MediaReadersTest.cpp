#include <gtest/gtest.h>

#include "platform/foundation/Cancelled.h"
#include "platform/media/AudioPcmReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoFrameReader.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark::media {
namespace {

using test::makeMedia;

TEST(VideoFrameReader, DecodesEveryPictureInOrderAsBgra) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // B-frames make decode order differ from presentation order.
    const auto file = makeMedia(dir.path(), "b.mp4",
                                test::args({test::testPicture(1, 96, 64, 10),
                                            {"-c:v", "libx264", "-bf", "2", "-pix_fmt", "yuv420p"}}));
    VideoFrameReader reader(file);
    EXPECT_EQ(reader.width(), 96);
    EXPECT_EQ(reader.height(), 64);
    std::vector<double> times;
    while (auto picture = reader.next()) {
        EXPECT_EQ(picture->pixels.size(), 96u * 64u * 4u);
        EXPECT_EQ(picture->pixels[3], 255); // opaque alpha
        times.push_back(picture->seconds);
    }
    ASSERT_EQ(times.size(), 10u);
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], i * 0.1, 0.001);
}

TEST(VideoFrameReader, FailsWithoutVideoAndStopsOnRequest) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto song = makeMedia(dir.path(), "song.m4a", test::args({test::testTone(1), {"-c:a", "aac"}}));
    EXPECT_THROW(VideoFrameReader reader(song), MediaError);

    const auto file = makeMedia(dir.path(), "a.mp4", test::args({test::testPicture(1), {"-c:v", "libx264"}}));
    std::stop_source stop;
    VideoFrameReader reader(file, stop.get_token());
    ASSERT_TRUE(reader.next());
    stop.request_stop();
    EXPECT_THROW(reader.next(), Cancelled);
}

TEST(AudioPcmReader, DecodesTheWholeSoundAsInterleaved16Bit) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    struct Case {
        std::string name, codec;
        int channels;
    };
    for (const Case& c : {Case{"a.mp4", "aac", 2}, Case{"b.mp4", "mp2", 1}, Case{"c.wav", "pcm_s16le", 2}}) {
        SCOPED_TRACE(c.name);
        const auto file = makeMedia(
            dir.path(), c.name,
            test::args({test::testTone(1, 48000), {"-ac", std::to_string(c.channels), "-c:a", c.codec}}));
        AudioPcmReader reader(file);
        EXPECT_EQ(reader.sampleRate(), 48000);
        EXPECT_EQ(reader.channels(), c.channels);
        std::size_t frames = 0;
        int loudest = 0;
        while (auto chunk = reader.next()) {
            frames += chunk->samples.size() / c.channels;
            for (auto sample : chunk->samples)
                loudest = std::max(loudest, std::abs(int(sample)));
        }
        EXPECT_NEAR(double(frames), 48000.0, 2200.0); // encoder padding aside
        EXPECT_GT(loudest, 1000);
    }
}

} // namespace
} // namespace quillmark::media
