/*
 * Tests writeGIF and gifSampleTimes, which turn a clip's opening span into a looping GIF. Frames
 * are sampled ten a second, and their width is held to 960. The GIF loops for ever and keeps the
 * source's upright picture and colours. Each failure raises cannotEncodeImage, keeps FFmpeg's or
 * the GIF library's own error as its cause, and leaves no file behind. A stop that is already
 * requested ends in Cancelled.
 */
#include "export/clips/GifLoop.h"

#include <stop_token>

#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "ingest/IngestFiles.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ErrorDetails.h"
#include "platform/media/ColourMasters.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using MediaExporter::gifSampleTimes;

TEST(GifSampleTimes, TenASecondAtLeastTwoNeverPastTheEnd) {
    struct Case {
        double start, end;
        std::size_t count;
        double last;
    };
    const Case cases[] = {
        {0, 3.0, 30, 2.9}, {0, 2.95, 30, 2.9}, {0, 0.05, 2, 0.049}, {0, 0.4, 4, 0.3}, {1.0, 1.3, 3, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const auto times = gifSampleTimes(c.start, c.end);
        ASSERT_EQ(times.size(), c.count);
        EXPECT_DOUBLE_EQ(times.front(), c.start);
        EXPECT_NEAR(times.back(), c.last, 1e-9);
    }
}

// -count_frames makes ffprobe decode the stream, so nb_read_frames holds a real frame count.
// csv=p=0 prints the bare values.
std::string probe(const std::filesystem::path& file, const std::string& entries) {
    return test::runTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                                     entries, "-of", "csv=p=0", file.string()})
        .output;
}

// The 1280 × 720 source is scaled to 960 × 540, which keeps 16:9. Three seconds at 10 frames a
// second gives 30 frames of 100 ms each.
TEST(WriteGif, LoopsForEverAtTenFramesASecondInsideNineHundredSixty) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto clip = test::makeMedia(dir.path(), "wide.mp4", test::testPicture(3, 1280, 720, 25));
    const auto gif = dir.path() / "wide.gif";
    MediaExporter::writeGIF(clip, gif, 3.0);

    EXPECT_EQ(probe(gif, "stream=codec_name,width,height,r_frame_rate,nb_read_frames"),
              "gif,960,540,10/1,30\n");
    QImageReader reader(QString::fromStdString(gif.string()));
    ASSERT_TRUE(reader.canRead());
    EXPECT_EQ(reader.loopCount(), -1); // for ever
    EXPECT_EQ(reader.imageCount(), 30);
    QImageReader frames(QString::fromStdString(gif.string()));
    EXPECT_EQ(frames.read().size(), QSize(960, 540));
    EXPECT_EQ(frames.nextImageDelay(), 100);
}

// A 0.1 s request is written as 0.4 s, so the GIF has four frames. Its centre pixel matches the
// colour of the master's first second.
TEST(WriteGif, ShortClipsAreAskedForFourTenthsAndFramesKeepTheirColour) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto clip = test::colourSecondsMaster(dir.path(), 2);
    const auto gif = dir.path() / "short.gif";
    MediaExporter::writeGIF(clip, gif, 0.1);
    QImageReader reader(QString::fromStdString(gif.string()));
    EXPECT_EQ(reader.imageCount(), 4);
    const QImage first = reader.read();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(test::near(first.pixel(first.width() / 2, first.height() / 2), test::secondColour(0)));
}

// The sideways master displays as 90 × 160. The red near its bottom edge must stay at the bottom
// in the GIF.
TEST(WriteGif, SidewaysClipsStayUpright) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto clip = test::sidewaysMaster(dir.path());
    const auto gif = dir.path() / "upright.gif";
    MediaExporter::writeGIF(clip, gif, 1.0);
    const QImage first(QString::fromStdString(gif.string()));
    ASSERT_EQ(first.size(), QSize(90, 160));
    EXPECT_TRUE(test::near(first.pixel(45, 150), {255, 0, 0}));
}

TEST(WriteGif, FailuresLeaveNoFile) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto clip = test::makeMedia(dir.path(), "clip.mp4", test::testPicture(1));
    const auto sound = test::makeMedia(dir.path(), "tone.m4a", test::testTone(1));
    const auto blocker = test::makeMedia(dir.path(), "blocker.mp4", test::testPicture(1));
    const auto gif = dir.path() / "out.gif";
    // Only cannotEncodeImage counts as a match here. Any other exception escapes the lambda and
    // fails the test.
    auto encodeError = [&](const std::optional<std::filesystem::path>& from,
                           const std::filesystem::path& to) {
        try {
            MediaExporter::writeGIF(from, to, 1.0);
        } catch (const MediaExporterError& error) {
            return error.value() == MediaExporterError::Case::cannotEncodeImage;
        }
        return false;
    };
    // A missing source path, given as nullopt, is reported as an encode failure, the same as a bad
    // source file.
    EXPECT_TRUE(encodeError(std::nullopt, gif));
    EXPECT_TRUE(encodeError(dir.path() / "missing.mp4", gif));
    EXPECT_TRUE(encodeError(sound, gif));                // no picture
    EXPECT_TRUE(encodeError(clip, blocker / "out.gif")); // parent is a regular file
    EXPECT_FALSE(std::filesystem::exists(gif));

    // The stop is requested before the call, so the write ends in Cancelled and creates no file.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(MediaExporter::writeGIF(clip, gif, 1.0, stop.get_token()), Cancelled);
    EXPECT_FALSE(std::filesystem::exists(gif));
}

// causeDetails returns the library error underneath the user-facing message. Its domain tells a
// decode failure (FFmpeg) apart from a failed GIF write (GifError). An empty expected text matches
// any description.
TEST(WriteGif, FailuresKeepFFmpegsOrGiflibsCause) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const auto clip = test::makeMedia(dir.path(), "clip.mp4", test::testPicture(1));
    const auto sound = test::makeMedia(dir.path(), "tone.m4a", test::testTone(1));
    const auto blocker = test::makeMedia(dir.path(), "blocker.mp4", test::testPicture(1));
    const auto garbage = test::writeTextFile(dir.path() / "garbage.mp4", "not a movie");
    struct Case {
        const char* name;
        std::filesystem::path from;
        std::filesystem::path to;
        std::string domain;
        std::string text;
    };
    const Case cases[] = {
        {"unreadable source", garbage, dir.path() / "a.gif", "FFmpeg", ""},
        {"no picture", sound, dir.path() / "b.gif", "FFmpeg", ""},
        {"parent is a regular file", clip, blocker / "out.gif", "quillmark::image::GifError",
         "could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            MediaExporter::writeGIF(c.from, c.to, 1.0);
            ADD_FAILURE() << "no failure";
        } catch (const MediaExporterError& error) {
            EXPECT_EQ(error.value(), MediaExporterError::Case::cannotEncodeImage);
            const std::optional<ErrorDetails> cause = causeDetails(error);
            ASSERT_TRUE(cause.has_value()) << "the library's error is lost";
            EXPECT_EQ(cause->domain, c.domain);
            EXPECT_FALSE(cause->description.empty());
            EXPECT_NE(cause->description, std::string(error.what()));
            EXPECT_NE(cause->description.find(c.text), std::string::npos) << cause->description;
        }
    }
}

} // namespace
} // namespace quillmark
