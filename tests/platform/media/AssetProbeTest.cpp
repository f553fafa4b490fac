/*
 * Tests the media probe. displaySize turns a track's stored size and display matrix into its
 * upright size. probeAsset opens a file with FFmpeg and reports the video and audio tracks,
 * codecs, frame rate, duration and whether the audio can be played. Fixtures are made with ffmpeg
 * through makeMedia inside a TempDir, and tests that need ffmpeg are skipped by QM_REQUIRE_FFMPEG.
 * Failures arrive as MediaError carrying a domain and a code.
 */
#include "platform/media/AssetProbe.h"

#include <gtest/gtest.h>

#include "platform/media/MediaError.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark::media {
namespace {

using test::makeMedia;
using test::testPicture;
using test::testTone;

TEST(DisplaySize, MapsThroughTheRotationMatrixAndRoundsMagnitudes) {
    struct Case {
        double width, height, a, b, c, d;
        DisplaySize expected;
    };
    // Each row maps width × height through the matrix [a b; c d] and keeps magnitudes. So a
    // quarter turn gives 1080 × 1920, and a negative width of -720 gives 720.
    const Case cases[] = {
        {1920, 1080, 1, 0, 0, 1, {1920, 1080}},   // identity
        {1920, 1080, 0, 1, -1, 0, {1080, 1920}},  // quarter turn: sides exchange, negative values
        {1920, 1080, -1, 0, 0, -1, {1920, 1080}}, // half turn
        {1279.5, 720, 1, 0, 0, 1, {1280, 720}},   // half away from zero
        {-720, 480, 1, 0, 0, 1, {720, 480}},
        {1.0 / 0.0, 480, 1, 0, 0, 1, {0, 0}}, // not finite: zeros rather than a crash
    };
    for (const Case& c : cases)
        EXPECT_EQ(displaySize(c.width, c.height, c.a, c.b, c.c, c.d), c.expected)
            << c.width << "x" << c.height;
}

TEST(AssetProbe, ReadsMovieTracksRotationRateAndAudioPlayability) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        std::string videoCodec;
        std::uint32_t fourCC;
        int displayWidth, displayHeight;
        std::string audioCodec;
        bool playable;
    };
    // libx264 is given the yuv420p pixel format explicitly.
    const std::vector<std::string> h264{"-c:v", "libx264", "-pix_fmt", "yuv420p"};
    // plain is the source of the rotated case, which copies its streams and only adds the rotate
    // tag.
    const auto plain = makeMedia(dir.path(), "plain.mp4", test::args({testPicture(1), h264}));
    // Only AAC and MP3 audio are expected to be playable; MP2 and AC-3 tracks are found but marked
    // not playable. The rotated case keeps its natural width of 160 but reports a display size of
    // 120 × 160.
    const Case cases[] = {
        {"aac.mp4", test::args({testPicture(1), testTone(1), h264, {"-c:a", "aac"}}), "h264", 0x61766331, 160,
         120, "aac", true},
        {"mp3.mp4", test::args({testPicture(1), testTone(1), h264, {"-c:a", "libmp3lame"}}), "h264",
         0x61766331, 160, 120, "mp3", true},
        {"mp2.mp4", test::args({testPicture(1), testTone(1), h264, {"-c:a", "mp2"}}), "h264", 0x61766331, 160,
         120, "mp2", false},
        {"ac3.mov", test::args({testPicture(1), testTone(1), h264, {"-c:a", "ac3"}}), "h264", 0x61766331, 160,
         120, "ac3", false},
        {"rotated.mp4",
         {"-i", plain.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"},
         "h264",
         0x61766331,
         120,
         160,
         "",
         false},
        {"vp9.mp4", test::args({testPicture(1), {"-c:v", "libvpx-vp9", "-deadline", "realtime"}}), "vp9",
         0x76703039, 160, 120, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = makeMedia(dir.path(), c.name, c.arguments);
        const AssetInfo info = probeAsset(file);
        // Every case is an MP4 or MOV container, and each is expected to count as the movie
        // family.
        EXPECT_TRUE(info.isMovieFamily);
        ASSERT_EQ(info.videoTracks.size(), 1u);
        const VideoTrackInfo& video = info.videoTracks.front();
        EXPECT_EQ(video.codecName, c.videoCodec);
        EXPECT_EQ(video.fourCC, c.fourCC);
        EXPECT_EQ(video.naturalWidth, 160);
        EXPECT_EQ(video.displayWidth, c.displayWidth);
        EXPECT_EQ(video.displayHeight, c.displayHeight);
        // The expectations take testPicture to give 160-pixel-wide pictures at 25 frames a second;
        // rate and duration allow small tolerances.
        EXPECT_NEAR(video.frameRate, 25.0, 0.01);
        EXPECT_NEAR(info.longestDuration(), 1.0, 0.1);
        if (c.audioCodec.empty()) {
            EXPECT_TRUE(info.audioTracks.empty());
        } else {
            ASSERT_EQ(info.audioTracks.size(), 1u);
            EXPECT_EQ(info.audioTracks.front().codecName, c.audioCodec);
            EXPECT_EQ(info.audioTracks.front().playable, c.playable);
            // Every audio case is expected to report a 44100 Hz tone.
            EXPECT_EQ(info.audioTracks.front().sampleRate, 44100);
        }
    }
}

TEST(AssetProbe, ListsNoVideoOutsideTheMovieFamily) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // A 2-second MP3 tone with no video.
    const auto song = makeMedia(dir.path(), "song.mp3", test::args({testTone(2), {"-c:a", "libmp3lame"}}));
    const AssetInfo info = probeAsset(song);
    EXPECT_FALSE(info.isMovieFamily);
    EXPECT_TRUE(info.videoTracks.empty());
    ASSERT_EQ(info.audioTracks.size(), 1u);
    EXPECT_TRUE(info.audioTracks.front().playable);
    EXPECT_NEAR(info.longestDuration(), 2.0, 0.1);

    // Matroska is left to the system's own reader; a missing file and text fail too.
    const auto mkv = makeMedia(dir.path(), "movie.mkv", test::args({testPicture(1), {"-c:v", "libx264"}}));
    const auto text = test::writeTextFile(dir.path() / "notes.mp4", "not a movie");
    // Each of the three must throw MediaError rather than return an AssetInfo.
    for (const std::filesystem::path& path : {mkv, dir.path() / "missing.mp4", text}) {
        SCOPED_TRACE(path.string());
        EXPECT_THROW(probeAsset(path), MediaError);
    }
}

TEST(AssetProbe, StopsWhenAskedAndNamesTheFfmpegError) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto file = makeMedia(dir.path(), "a.mp4", test::args({testPicture(1), {"-c:v", "libx264"}}));
    std::stop_source stop;
    // Because the token is already stopped, probeAsset must throw MediaError even for a readable
    // file.
    stop.request_stop();
    EXPECT_THROW(probeAsset(file, stop.get_token()), MediaError);
    try {
        probeAsset(dir.path() / "missing.mp4");
        FAIL();
    } catch (const MediaError& error) {
        // The message ends with the system's text for the failure, and errorCode carries a
        // negative FFmpeg error number.
        EXPECT_EQ(std::string(error.what()), "Could not open the file: No such file or directory.");
        EXPECT_EQ(error.errorDomain(), "FFmpeg");
        EXPECT_LT(error.errorCode(), 0);
    }
}

} // namespace
} // namespace quillmark::media
