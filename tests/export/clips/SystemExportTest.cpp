/*
 * Runs the system clip export and the reframe against real media made with the media tools, and
 * checks the results by probing them and reading their first picture. The fixture builds a
 * one-second clip of three upright colour bands, so a sample at a given pixel shows which part of
 * the source was kept. The source is shared by the suite, while each test gets its own output
 * folder. Failure cases confirm that errors and cancellation leave the destination as it was.
 */
#include "export/clips/SystemExport.h"

#include <QImage>

#include <gtest/gtest.h>

#include "export/clips/ClipProbe.h"
#include "export/clips/MediaExporterError.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/ColourMasters.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::args;
using test::makeMedia;

// Unlike the single-clip suite this uses a plain Test, because nothing here depends on the home
// folders.
class SystemExportTest : public ::testing::Test {
  protected:
    // The bands are lavfi's red fill with lime and blue boxes drawn at x 100 and x 200, so the
    // columns are red for x 0–99, green for 100–199 and blue for 200–299.
    static void SetUpTestSuite() {
        if (!test::mediaToolsAvailable())
            return;
        folder_ = new test::TempDir;
        // Three upright bands: red, green, blue, 100 pixels each, at 60 frames a second.
        bands_ = makeMedia(folder_->path(), "bands.mp4",
                           args({{"-f", "lavfi", "-i",
                                  "color=red:s=300x240:r=60:d=1,"
                                  "drawbox=x=100:y=0:w=100:h=240:color=lime:t=fill,"
                                  "drawbox=x=200:y=0:w=100:h=240:color=blue:t=fill"},
                                 test::testTone(1),
                                 {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}}));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { QM_REQUIRE_FFMPEG(); }

    // The first frame is decoded to a PNG named after the clip's stem in out, so clips with
    // different stems do not overwrite each other's picture.
    QImage firstPicture(const fs::path& clip) {
        const fs::path png =
            makeMedia(out.path(), clip.stem().string() + ".png", {"-i", clip.string(), "-frames:v", "1"});
        return QImage(QString::fromStdString(png.string()));
    }

    // A fresh folder per test, unlike the shared bands source.
    test::TempDir out;
    static inline test::TempDir* folder_ = nullptr;
    static inline fs::path bands_;
};

TEST_F(SystemExportTest, ExportsTheRangeAsH264AtTheSourceRateWithTheIndexFirst) {
    const fs::path master = test::colourSecondsMaster(out.path(), 4);
    const fs::path to = out.path() / "range.mp4";
    // At 25 frames a second, 1.52 s is exactly frame 38.
    MediaExporter::exportClip(master, {1.52, 2.0}, to); // on a picture's own time, so none is cut short
    const test::ClipFacts facts = test::probeClip(to);
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.profile, "High");
    EXPECT_EQ(facts.width, 160);
    EXPECT_EQ(facts.height, 90);
    EXPECT_NEAR(facts.frameRate, 25, 0.1);
    EXPECT_NEAR(facts.durationSeconds, 2.0, 0.05);
    EXPECT_TRUE(facts.indexFirst);
    // Frame-exact: the first picture is the one on screen at 1.52 s (second 1's colour).
    const QImage first = firstPicture(to);
    EXPECT_TRUE(test::near(first.pixel(80, 45), test::secondColour(1)));
}

// Each case reframes the 300×240 bands and samples one pixel to see which band survived the
// centred crop.
TEST_F(SystemExportTest, ReframesToCoverTheFrameCentredAt24FramesASecond) {
    struct Case {
        std::string name;
        int width, height;
        int expectedWidth, expectedHeight;
        QPoint probe;
        test::Rgb colour;
    };
    // For 100×240 the height already fits, so only the middle band is left. For 300×120 the cover
    // scale is max(300/300, 120/240) = 1, so only rows are cut. For 150×120 the scale is 0.5 and x
    // 140 lands in the blue band. Odd 101×241 rounds down to 100×240, and sizes under two are
    // raised to 2×2.
    const std::vector<Case> cases = {
        {"tall crops the sides", 100, 240, 100, 240, {5, 120}, {0, 255, 0}},
        {"odd sizes go even", 101, 241, 100, 240, {50, 10}, {0, 255, 0}},
        {"wide keeps all three bands", 300, 120, 300, 120, {20, 60}, {255, 0, 0}},
        {"same aspect fits exactly", 150, 120, 150, 120, {140, 60}, {0, 0, 255}},
        {"below two becomes two", 1, 0, 2, 2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path to = out.path() / (std::to_string(c.width) + "x" + std::to_string(c.height) + ".mp4");
        MediaExporter::reframeClip(bands_, to, c.width, c.height);
        const test::ClipFacts facts = test::probeClip(to);
        EXPECT_EQ(facts.width, c.expectedWidth);
        EXPECT_EQ(facts.height, c.expectedHeight);
        EXPECT_NEAR(facts.frameRate, 24, 0.1);
        EXPECT_EQ(facts.audioCodec, "aac");
        EXPECT_NEAR(facts.durationSeconds, 1.0, 0.1);
        if (c.width < 2)
            continue; // too small to hold a colour of its own
        const QImage first = firstPicture(to);
        // The colour tolerance is 60 because H.264 compression shifts colours near band edges.
        EXPECT_TRUE(test::near(first.pixel(c.probe), c.colour, 60)) << std::hex << first.pixel(c.probe);
    }
}

// The source is stored sideways and shown upright, so the reframe has to apply its rotation before
// cropping.
TEST_F(SystemExportTest, SidewaysClipIsReframedUpright) {
    const fs::path sideways = test::sidewaysMaster(out.path()); // shown 90 × 160, red at the bottom
    const fs::path to = out.path() / "upright.mp4";
    MediaExporter::reframeClip(sideways, to, 90, 160);
    const QImage first = firstPicture(to);
    ASSERT_EQ(first.size(), QSize(90, 160));
    EXPECT_TRUE(test::near(first.pixel(45, 150), {255, 0, 0}));
    EXPECT_TRUE(test::near(first.pixel(45, 10), {0, 0, 255}));
}

TEST_F(SystemExportTest, FailuresLeaveTheDestinationAsItWas) {
    // An audio-only file makes the reframe fail on its missing video track.
    const fs::path sound = makeMedia(out.path(), "sound.m4a", args({test::testTone(1), {"-c:a", "aac"}}));
    // The destination already exists, so the test can check that a failed reframe does not remove
    // or replace it.
    const fs::path kept = test::writeTextFile(out.path() / "kept.mp4", "untouched");
    try {
        MediaExporter::reframeClip(sound, kept, 100, 100);
        ADD_FAILURE() << "a clip without video was reframed";
    } catch (const MediaExporterError& error) {
        EXPECT_STREQ(error.what(), "A video clip could not be exported: The clip has no video track.");
    }
    EXPECT_TRUE(fs::exists(kept));

    // The token is stopped before the export starts, so it throws Cancelled and no partial file
    // may remain.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(MediaExporter::exportClip(bands_, {0, 1}, out.path() / "stopped.mp4",
                                           MediaExporter::ExportPreset::highestQuality, stop.get_token()),
                 Cancelled);
    EXPECT_FALSE(fs::exists(out.path() / "stopped.mp4"));
}

} // namespace
} // namespace quillmark
