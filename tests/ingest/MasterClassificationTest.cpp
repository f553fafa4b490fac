/*
 * Checks MasterOpen::classify, which reports a file's video codec, whether the media stack opened
 * it as a movie, any open error, and the preparation mode that follows from those facts. The
 * fixtures are encoded with ffmpeg into a temporary folder and checked row by row. The stall test
 * needs no ffmpeg: a named pipe blocks the probe, and a manual clock moves time so that the
 * eight-second deadline of probeVideoCodec can be checked without real waiting.
 */
#include "ingest/MasterClassification.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "ingest/MasterOpenErrors.h"
#include "support/ManualClock.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::args;
using test::makeMedia;
using test::testPicture;

TEST(MasterClassification, NamesTheCodecAndWhatPreparationDoes) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const std::vector<std::string> h264{"-c:v", "libx264"};
    const std::vector<std::string> vp9{"-c:v", "libvpx-vp9", "-deadline", "realtime"};
    const auto h264Mkv = makeMedia(dir.path(), "h264.mkv", args({testPicture(0.4), h264}));
    // One Matroska file under two more names. "LOUD.MKV" shows that an upper-case extension still
    // leads to copy. "named.mp4" is sent to the media stack because of its name, and the stack
    // then refuses it.
    std::filesystem::copy_file(h264Mkv, dir.path() / "named.mp4");
    std::filesystem::copy_file(h264Mkv, dir.path() / "LOUD.MKV");
    struct Case {
        std::filesystem::path file;
        MasterCodec codec;
        bool isMovieFile;
        bool hasOpenError;
        PreparationMode mode;
    };
    // Each row gives a file with its expected codec, movie flag, error flag and mode. For example,
    // the same H.264 picture gives asIs in an MP4 but copy in a Matroska file, and VP9 gives
    // encode in both.
    const Case cases[] = {
        {makeMedia(dir.path(), "h264.mp4", args({testPicture(0.4), h264})), MasterCodec::avc, true, false,
         PreparationMode::asIs},
        {makeMedia(dir.path(), "hevc.mov", args({testPicture(0.4), {"-c:v", "libx265", "-tag:v", "hvc1"}})),
         MasterCodec::hevc, true, false, PreparationMode::asIs},
        {makeMedia(dir.path(), "prores.mov", args({testPicture(0.4), {"-c:v", "prores_ks"}})),
         MasterCodec::proRes, true, false, PreparationMode::asIs},
        // VP9 is always converted, also inside a movie the media stack opens.
        {makeMedia(dir.path(), "vp9.mp4", args({testPicture(0.4), vp9})), MasterCodec::vp9, true, false,
         PreparationMode::encode},
        {makeMedia(dir.path(), "vp9.webm", args({testPicture(0.4), vp9})), MasterCodec::vp9, false, false,
         PreparationMode::encode},
        {makeMedia(dir.path(), "vp8.webm", args({testPicture(0.4), {"-c:v", "libvpx"}})), MasterCodec::vp8,
         false, false, PreparationMode::encode},
        {h264Mkv, MasterCodec::avc, false, false, PreparationMode::copy},
        {dir.path() / "LOUD.MKV", MasterCodec::avc, false, false, PreparationMode::copy},
        // A Matroska file named as a movie reaches the media stack first, which refuses it.
        {dir.path() / "named.mp4", MasterCodec::avc, false, true, PreparationMode::copy},
        {test::writeTextFile(dir.path() / "notes.mov", "not a movie"), MasterCodec::other, false, true,
         PreparationMode::container},
        {dir.path() / "missing.mp4", MasterCodec::other, false, true, PreparationMode::container},
        // Sound alone lists no video track and is no error.
        {makeMedia(dir.path(), "song.m4a", args({test::testTone(0.4), {"-c:a", "aac"}})), MasterCodec::other,
         false, false, PreparationMode::container},
    };
    for (const Case& c : cases) {
        // The trace names the file, so a failed expectation points to its row.
        SCOPED_TRACE(c.file.filename().string());
        const MasterClassification result = MasterOpen::classify(c.file);
        EXPECT_EQ(result.codec, c.codec);
        EXPECT_EQ(result.isMovieFile, c.isMovieFile);
        // Only whether an open error is present is compared, not which error it is.
        EXPECT_EQ(static_cast<bool>(result.openError), c.hasOpenError);
        EXPECT_EQ(result.mode(), c.mode);
    }
}

// The expected mode depends on whether this computer decodes AV1, so the test compares against
// MasterOpen::decodesAV1() and passes either way: asIs with a decoder, container without one.
TEST(MasterClassification, AV1FollowsTheDecoderOfThisComputer) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // A 0.2 s clip of 64 by 64 pixels at 10 frames a second, at the fastest libaom speed, keeps
    // the AV1 encode short.
    const auto file = makeMedia(
        dir.path(), "av1.mp4",
        args({testPicture(0.2, 64, 64, 10), {"-c:v", "libaom-av1", "-cpu-used", "8", "-b:v", "50k"}}));
    const MasterClassification result = MasterOpen::classify(file);
    EXPECT_EQ(result.codec, MasterCodec::av1);
    EXPECT_TRUE(result.isMovieFile);
    EXPECT_EQ(result.decodesAV1, MasterOpen::decodesAV1());
    EXPECT_EQ(result.mode(), MasterOpen::decodesAV1() ? PreparationMode::asIs : PreparationMode::container);
}

TEST(MasterClassification, AProbeThatStallsGivesUpAfterEightSeconds) {
    test::TempDir dir;
    // Opening a pipe without a writer blocks, like a stalled network share.
    const auto pipe = dir.path() / "stalled.mp4";
    // Without the pipe the probe would not block, so the test stops here if mkfifo fails.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    test::ManualClock clock;
    const auto started = clock.now();
    std::future<MasterOpen::VideoCodecProbe> running =
        std::async(std::launch::async, [&] { return MasterOpen::probeVideoCodec(pipe, clock); });
    // Waiting until the probe sleeps on the clock makes sure its deadline is registered before
    // nextDeadline is read.
    ASSERT_TRUE(clock.waitForSleepers(1));
    EXPECT_EQ(clock.nextDeadline(), started + std::chrono::seconds(8));
    // At 7.9 s the probe must still be running. The next 100 ms reaches exactly 8 s, and the probe
    // then returns.
    clock.advance(std::chrono::milliseconds(7900));
    EXPECT_EQ(running.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    clock.advance(std::chrono::milliseconds(100));
    const MasterOpen::VideoCodecProbe probe = running.get();
    // A timed-out probe names no codec and carries its error as an exception_ptr.
    EXPECT_FALSE(probe.codec);
    // Only MediaCompatibilityError is caught, so an error of any other type escapes and fails the
    // test.
    try {
        std::rethrow_exception(probe.error);
    } catch (const MediaCompatibilityError& error) {
        EXPECT_EQ(error, MediaCompatibilityError::probeTimedOut());
    }
    // Let the abandoned probe go: a writer that closes at once ends its open.
    const int writer = open(pipe.c_str(), O_WRONLY);
    if (writer >= 0)
        close(writer);
}

} // namespace
} // namespace quillmark
