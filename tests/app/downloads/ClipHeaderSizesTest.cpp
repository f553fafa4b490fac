/*
 * Checks that the video size read from a movie's header matches both the media stack's measurement
 * and clipDisplaySize. The layouts covered are the movie atom at the front or back, a rotation tag
 * and a QuickTime container. It also checks that files without a readable video header, or missing
 * files, give no size from the header or from clipDisplaySize. Each case is built with ffmpeg in a
 * temporary directory.
 */
#include "app/actions/ClipHeaderSizes.h"

#include <fstream>

#include <gtest/gtest.h>

#include "stills/pictures/VideoSizes.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using StillPixels::VideoDisplaySize;

// The header read must give what the media stack measures, wherever the
// movie atom lies and however the track is turned.
TEST(ClipHeaderSizes, HeaderSizeAgreesWithTheMediaStack) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const std::vector<std::string> h264{"-c:v", "libx264", "-pix_fmt", "yuv420p"};
    // A 0.4-second test picture at the fixture's default size; it is the input for the rotated
    // case.
    const fs::path plain =
        test::makeMedia(dir.path(), "plain.mp4", test::args({test::testPicture(0.4), h264}));
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        std::optional<VideoDisplaySize> expected;
    };
    // The +faststart flag moves the movie atom ahead of the media data, while the tail case keeps
    // ffmpeg's default layout. The turned case stream-copies plain with a 90-degree rotate tag, so
    // its display size 120x160 is plain's size with the sides swapped. The audio-only file has no
    // size.
    const Case cases[] = {
        {"tail.mp4", test::args({test::testPicture(0.4, 320, 180), test::testTone(0.4), h264}),
         VideoDisplaySize{320, 180}},
        {"front.mp4", test::args({test::testPicture(0.4, 320, 180), h264, {"-movflags", "+faststart"}}),
         VideoDisplaySize{320, 180}},
        {"turned.mp4",
         {"-i", plain.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"},
         VideoDisplaySize{120, 160}},
        {"movie.mov", test::args({test::testPicture(0.4, 200, 100), h264}), VideoDisplaySize{200, 100}},
        {"sound.m4a", test::args({test::testTone(0.4), {"-c:a", "aac"}}), std::nullopt},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's file name.
        SCOPED_TRACE(c.name);
        const fs::path file = test::makeMedia(dir.path(), c.name, c.arguments);
        EXPECT_EQ(headerVideoSize(file), c.expected);
        EXPECT_EQ(StillPixels::videoDisplaySize(file.string()), c.expected);
        EXPECT_EQ(clipDisplaySize(file), c.expected);
    }
}

TEST(ClipHeaderSizes, OtherFilesFallBackToTheMediaStackOrGiveNone) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // A text file named like a clip that carries a start time is still not a movie.
    const fs::path text = dir.path() / "note-01-05.mp4";
    std::ofstream(text) << "not a movie";
    const fs::path cut = dir.path() / "cut.mp4";
    {
        // A movie whose header breaks off: no size from the header.
        const fs::path whole = test::makeMedia(
            dir.path(), "whole.mp4", test::args({test::testPicture(0.4), {"-movflags", "+faststart"}}));
        std::ifstream in(whole, std::ios::binary);
        // Keeps only the first 200 bytes of a faststart movie, so the header at the front is cut
        // short.
        std::string bytes(200, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(cut, std::ios::binary) << bytes;
    }
    // A missing file also gives no size rather than an error.
    for (const fs::path& file : {text, cut, dir.path() / "missing.mp4"}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(headerVideoSize(file), std::nullopt);
        EXPECT_EQ(clipDisplaySize(file), std::nullopt);
    }
}

} // namespace
} // namespace quillmark
