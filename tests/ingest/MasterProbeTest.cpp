/*
 * Checks probeMaster's duration, display size, frame rate and AV1 flag on encoded fixtures, and
 * its fallbacks. Matroska files give only the sniffed duration and flag. Files that cannot be
 * opened give all zeros, except that the AV1 flag is still set when an AV1 marker appears in the
 * file's bytes.
 */
#include "ingest/MasterProbe.h"

#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::args;
using test::makeMedia;
using test::testPicture;
using test::testTone;

TEST(MasterProbe, ReadsMoviesSongsAndMatroskaFiles) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // A 2 s picture of 160 by 120 at 30 frames a second with a 2.5 s tone. The first two rows copy
    // its streams into new containers.
    const auto plain =
        makeMedia(dir.path(), "plain.mp4",
                  args({testPicture(2, 160, 120, 30), testTone(2.5), {"-c:v", "libx264", "-c:a", "aac"}}));
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        double duration;
        int width, height;
        double frameRate;
        bool isAV1;
    };
    // With rotate=90 the size reads 120 by 160, so width and height are as displayed, not as
    // stored.
    const Case cases[] = {
        // The sound runs longer than the picture: the longest duration wins.
        {"movie.mp4", {"-i", plain.string(), "-c", "copy"}, 2.5, 160, 120, 30, false},
        {"rotated.mov",
         {"-i", plain.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"},
         2.5,
         120,
         160,
         30,
         false},
        {"song.mp3", args({testTone(3), {"-c:a", "libmp3lame"}}), 3, 0, 0, 0, false},
        {"song.m4a", args({testTone(3), {"-c:a", "aac"}}), 3, 0, 0, 0, false},
        // Matroska is not opened by the media stack: the sniffed segment duration, no size.
        {"movie.mkv", args({testPicture(2), {"-c:v", "libx264"}}), 2, 0, 0, 0, false},
        {"av1.mp4",
         args({testPicture(0.2, 64, 64, 10), {"-c:v", "libaom-av1", "-cpu-used", "8", "-b:v", "50k"}}), 0.2,
         64, 64, 10, true},
        {"av1.mkv",
         args({testPicture(0.2, 64, 64, 10), {"-c:v", "libaom-av1", "-cpu-used", "8", "-b:v", "50k"}}), 0.2,
         0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MasterProbe probe = probeMaster(makeMedia(dir.path(), c.name, c.arguments));
        // Duration is compared within 0.08 s and frame rate within 0.01.
        EXPECT_NEAR(probe.duration, c.duration, 0.08);
        EXPECT_EQ(probe.width, c.width);
        EXPECT_EQ(probe.height, c.height);
        EXPECT_NEAR(probe.frameRate, c.frameRate, 0.01);
        EXPECT_EQ(probe.isAV1, c.isAV1);
    }
}

TEST(MasterProbe, FilesItCannotOpenGiveZerosOrTheSniffedFacts) {
    test::TempDir dir;
    auto bytes = [](std::string text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    // A missing file and plain text both give a default MasterProbe with every field zero or
    // false.
    EXPECT_EQ(probeMaster(dir.path() / "missing.mp4"), MasterProbe{});
    EXPECT_EQ(probeMaster(test::writeBytes(dir.path() / "a.mp4", bytes("plain words"))), MasterProbe{});
    // A V_AV1 or av01 marker anywhere sets isAV1 alone, even in a .bin file. The order of the
    // values matches the Case fields: duration, width, height, frame rate, AV1.
    EXPECT_EQ(probeMaster(test::writeBytes(dir.path() / "b.mp4", bytes("....V_AV1...."))),
              (MasterProbe{0, 0, 0, 0, true}));
    EXPECT_EQ(probeMaster(test::writeBytes(dir.path() / "c.bin", bytes("....av01...."))),
              (MasterProbe{0, 0, 0, 0, true}));
}

} // namespace
} // namespace quillmark
