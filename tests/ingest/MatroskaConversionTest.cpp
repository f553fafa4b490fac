/*
 * Tests the Matroska conversions. onWriterThread runs a job on a separate named thread with a
 * large stack and hands a Failure back to its caller. remux copies streams into an MP4, and
 * reencode turns VP8 or VP9 pictures into H.264. Each refuses input it cannot carry with a fixed
 * sentence. evenProxySide rounds a proxy side to an even value of at least 2.
 */
#include "ingest/MatroskaConversion.h"

#include <pthread.h>

#include <thread>

#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/WriterThread.h"
#include "platform/media/AssetProbe.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::args;
using test::makeMedia;
using test::testPicture;

TEST(WriterThread, RunsTheJobOnItsOwnNamedThreadWithAnEightMebibyteStack) {
    std::thread::id worker;
    std::string name;
    std::size_t stack = 0;
    // The caller reads the captured values right after this call, so the job has finished by the
    // time onWriterThread returns.
    MatroskaAccess::onWriterThread([&] {
        worker = std::this_thread::get_id();
        char text[16] = {};
        // pthread_getname_np and pthread_getattr_np are GNU extensions, so this test builds only
        // where they exist.
        pthread_getname_np(pthread_self(), text, sizeof text);
        name = text;
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    });
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(name, "QM picture");
    // 8388608 bytes is 8 × 1024 × 1024, eight mebibytes. The reported stack may be larger, hence
    // at least.
    EXPECT_GE(stack, 8388608u);

    try {
        // A Failure thrown on the worker reaches the caller with its message unchanged.
        MatroskaAccess::onWriterThread([] { throw MatroskaAccess::Failure("the job's own words"); });
        FAIL();
    } catch (const MatroskaAccess::Failure& failure) {
        EXPECT_EQ(failure.message, "the job's own words");
    }
}

TEST(MatroskaConversion, EntriesChooseTheirTracksAndRefuseWhatTheyCannotCarry) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto vp8 =
        makeMedia(dir.path(), "vp8.webm",
                  args({testPicture(0.5, 161, 121, 10), test::testTone(0.5), {"-c:v", "libvpx"}}));
    const auto h264 =
        makeMedia(dir.path(), "h264.mkv",
                  args({testPicture(0.5), test::testTone(0.5), {"-c:v", "libx264", "-c:a", "aac"}}));
    const std::string unreadable = "Quillmark could not read this file. The original was not changed.";
    const std::string notVp =
        "Quillmark could not convert this picture. The original file was not changed. This "
        "picture is not VP8 or VP9.";
    struct Refusal {
        std::function<void()> run;
        std::string message;
    };
    // remux refuses VP8 with the unreadable sentence, and reencode refuses H.264 because it only
    // takes VP8 or VP9.
    const Refusal refusals[] = {
        {[&] { MatroskaAccess::remux(vp8, dir.path() / "a.mp4"); }, unreadable},
        {[&] { MatroskaAccess::reencode(h264, dir.path() / "b.mp4"); }, notVp},
    };
    for (const Refusal& refusal : refusals) {
        try {
            refusal.run();
            // ADD_FAILURE records the error but lets the loop check the next refusal.
            ADD_FAILURE() << "converted " << refusal.message;
        } catch (const MatroskaAccess::Failure& failure) {
            EXPECT_EQ(failure.message, refusal.message);
        }
    }

    std::vector<double> reports;
    // The progress callback receives fractions, and the last one is exactly 1.0.
    MatroskaAccess::reencode(vp8, dir.path() / "vp8.mp4",
                             [&](double fraction) { reports.push_back(fraction); });
    const auto encoded = media::probeAsset(dir.path() / "vp8.mp4");
    ASSERT_EQ(encoded.videoTracks.size(), 1u);
    EXPECT_EQ(encoded.videoTracks.front().naturalWidth, 160); // the odd column is dropped
    EXPECT_EQ(encoded.videoTracks.front().naturalHeight, 120);
    EXPECT_TRUE(encoded.audioTracks.empty()); // Opus is left out
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 1.0);

    // H.264 and AAC in Matroska keep both their tracks when remuxed.
    MatroskaAccess::remux(h264, dir.path() / "h264.mp4");
    const auto copied = media::probeAsset(dir.path() / "h264.mp4");
    EXPECT_EQ(copied.videoTracks.size(), 1u);
    EXPECT_EQ(copied.audioTracks.size(), 1u);
}

TEST(MatroskaConversion, VpPicturesInsideAMovieAreReadByTheMediaLayer) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto vp9 = makeMedia(
        dir.path(), "vp9.mp4",
        args({testPicture(1, 160, 120, 25),
              test::testTone(1),
              {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-pix_fmt", "yuv420p", "-c:a", "aac"}}));
    const auto proxy = dir.path() / "vp9-proxy.mp4";
    MatroskaAccess::reencode(vp9, proxy);
    const auto info = media::probeAsset(proxy);
    ASSERT_EQ(info.videoTracks.size(), 1u);
    EXPECT_EQ(info.videoTracks.front().codecName, "h264");
    EXPECT_EQ(info.audioTracks.size(), 1u);
    const auto frames =
        test::runTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                                  "stream=nb_read_frames", "-of", "csv=p=0", proxy.string()});
    EXPECT_EQ(frames.output, "25\n");

    // H.264 is refused inside an MP4 with the same sentence as in Matroska.
    const auto h264 = makeMedia(dir.path(), "h264.mp4", args({testPicture(0.4), {"-c:v", "libx264"}}));
    try {
        MatroskaAccess::reencode(h264, dir.path() / "h264-proxy.mp4");
        FAIL();
    } catch (const MatroskaAccess::Failure& failure) {
        EXPECT_EQ(failure.message,
                  "Quillmark could not convert this picture. The original file was not changed. "
                  "This picture is not VP8 or VP9.");
    }
}

TEST(MatroskaConversion, ProxySidesAreEvenAndAtLeastTwo) {
    struct Case {
        std::int64_t side;
        int expected;
    };
    // Odd sides round down (1081 to 1080, 1921 to 1920). 1 and 3 rise to the minimum of 2, and so
    // does -5.
    for (const Case& c : {Case{1, 2}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{1081, 1080}, Case{1919, 1918},
                          Case{1921, 1920}, Case{-5, 2}})
        EXPECT_EQ(MatroskaAccess::evenProxySide(c.side), c.expected) << c.side;
}

} // namespace
} // namespace quillmark
