/*
 * Tests exporting a time range of a master at the master's display size. exportMasterSizedClip
 * first tries the system export and checks the file with isUsableMasterSizedClip. It falls back to
 * the own writer, writeMasterSizedClip, when that export throws or leaves an unusable file. The
 * ClipWriters hooks let the tests replace both writers and record the order of calls. Written
 * clips are read back with probeClip. masterClipFormat is checked for the size, frame rate, bit
 * rate and sound it chooses.
 */
#include "export/clips/MasterSizedClip.h"

#include <cmath>
#include <stop_token>
#include <string>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "export/clips/ClipProbe.h"
#include "export/clips/MediaExporterError.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/ColourMasters.h"
#include "platform/media/MediaError.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using MediaExporter::ClipTimeRange;
using MediaExporter::ClipWriters;
using test::args;
using test::makeMedia;

class MasterSizedClipTest : public ::testing::Test {
  protected:
    // The masters are encoded once for the whole suite. When the media tools are missing, building
    // them is skipped, and the check in each test's SetUp runs again.
    static void SetUpTestSuite() {
        if (!test::mediaToolsAvailable())
            return;
        // The folder is static, so it is held by pointer and deleted in TearDownTestSuite. The
        // masters live in it until then.
        folder_ = new test::TempDir;
        const fs::path f = folder_->path();
        const std::vector<std::string> h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p"};
        // The master is 3 s of 320 × 240 at 30 fps with a 48 kHz stereo sine, encoded as H.264 and
        // AAC. -shortest ends the file with its shorter stream.
        master_ = makeMedia(f, "master.mp4",
                            args({test::testPicture(3, 320, 240, 30),
                                  {"-f", "lavfi", "-i", "sine=f=440:r=48000:d=3"},
                                  {"-ac", "2"},
                                  h264,
                                  {"-c:a", "aac", "-shortest"}}));
        // Mono at 44.1 kHz and six-channel masters are used to check how the own writer keeps or
        // changes channels.
        mono_ = makeMedia(f, "mono.mp4",
                          args({test::testPicture(1, 320, 240, 25),
                                test::testTone(1, 44100),
                                {"-ac", "1"},
                                h264,
                                {"-c:a", "aac", "-shortest"}}));
        six_ = makeMedia(f, "six.mp4",
                         args({test::testPicture(1, 320, 240, 25),
                               test::testTone(1, 48000),
                               {"-ac", "6"},
                               h264,
                               {"-c:a", "aac", "-shortest"}}));
        // silent has no audio stream at all. soundOnly has no video, and hevc and small are the
        // files that fail the usability check.
        silent_ = makeMedia(f, "silent.mp4", args({test::testPicture(1, 320, 240, 60), h264}));
        soundOnly_ = makeMedia(f, "sound.m4a", args({test::testTone(1), {"-c:a", "aac"}}));
        hevc_ = makeMedia(
            f, "hevc.mp4",
            args({test::testPicture(1, 320, 240, 30),
                  test::testTone(1),
                  {"-c:v", "libx265", "-x265-params", "log-level=error", "-c:a", "aac", "-shortest"}}));
        small_ = makeMedia(
            f, "small.mp4",
            args(
                {test::testPicture(1, 160, 120, 30), test::testTone(1), h264, {"-c:a", "aac", "-shortest"}}));
        // good has the master's size and sound and passes the check, so the replaced writers copy
        // it into place when they succeed.
        good_ = makeMedia(
            f, "good.mp4",
            args(
                {test::testPicture(1, 320, 240, 30), test::testTone(1), h264, {"-c:a", "aac", "-shortest"}}));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { QM_REQUIRE_FFMPEG(); }

    test::TempDir out;
    static inline test::TempDir* folder_ = nullptr;
    static inline fs::path master_, mono_, six_, silent_, soundOnly_, hevc_, small_, good_;
};

// With the default writers, a 1 s range starting at 1.0 keeps the master's 320 × 240, 30 fps and
// stereo AAC. The index is written before the media data.
TEST_F(MasterSizedClipTest, WritesTheRangeAtTheMasterSizeWithItsSound) {
    const fs::path to = out.path() / "clip.mp4";
    MediaExporter::exportMasterSizedClip(master_, {1.0, 1.0}, to);
    const test::ClipFacts facts = test::probeClip(to);
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.width, 320);
    EXPECT_EQ(facts.height, 240);
    EXPECT_NEAR(facts.frameRate, 30, 0.1);
    EXPECT_NEAR(facts.durationSeconds, 1.0, 0.06);
    EXPECT_EQ(facts.audioCodec, "aac");
    EXPECT_EQ(facts.channels, 2);
    EXPECT_TRUE(facts.indexFirst);
}

// The own writer always writes H.264 High. It keeps mono, mixes six channels down to two and
// leaves a silent master silent. It writes the sideways master upright at its displayed 90 × 160.
// Each result must pass the same usability check that exportMasterSizedClip applies.
TEST_F(MasterSizedClipTest, OwnWriterKeepsRatesChannelsAndTurnsThePictureUpright) {
    struct Case {
        std::string name;
        fs::path master;
        int width, height;
        double frameRate;
        std::string audio;
        int channels;
    };
    const fs::path sideways = test::sidewaysMaster(out.path());
    const std::vector<Case> cases = {
        {"mono", mono_, 320, 240, 25, "aac", 1},
        {"six channels", six_, 320, 240, 25, "aac", 2},
        {"silent at 60", silent_, 320, 240, 60, "", 0},
        {"sideways", sideways, 90, 160, 25, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path to = out.path() / ("own " + c.name + ".mp4");
        // displaySize is the size as shown, after rotation. It is the size the writer is asked to
        // produce.
        const PixelDimensions display = MediaExporter::displaySize(c.master);
        MediaExporter::writeMasterSizedClip(c.master, {0, 0.5}, display, to);
        const test::ClipFacts facts = test::probeClip(to);
        EXPECT_EQ(facts.videoCodec, "h264");
        EXPECT_EQ(facts.profile, "High");
        EXPECT_EQ(facts.width, c.width);
        EXPECT_EQ(facts.height, c.height);
        EXPECT_NEAR(facts.frameRate, c.frameRate, 0.1);
        EXPECT_NEAR(facts.durationSeconds, 0.5, 0.06);
        EXPECT_EQ(facts.audioCodec, c.audio);
        EXPECT_EQ(facts.channels, c.channels);
        EXPECT_TRUE(MediaExporter::isUsableMasterSizedClip(to, c.master, display));
    }
}

TEST_F(MasterSizedClipTest, SidewaysClipShowsTheMasterAsPlayersShowIt) {
    const fs::path master = test::sidewaysMaster(out.path());
    const fs::path clip = out.path() / "upright.mp4";
    MediaExporter::writeMasterSizedClip(master, {0, 1}, MediaExporter::displaySize(master), clip);
    // The first frame of each file is decoded to PNG and compared at points near the top and the
    // bottom. A flipped or unturned clip would differ at those points.
    const fs::path master_png =
        makeMedia(out.path(), "master.png", {"-i", master.string(), "-frames:v", "1"});
    const fs::path clip_png = makeMedia(out.path(), "clip.png", {"-i", clip.string(), "-frames:v", "1"});
    // ffmpeg turns the master by its matrix; the clip is stored upright already.
    const QImage expected(QString::fromStdString(master_png.string()));
    const QImage written(QString::fromStdString(clip_png.string()));
    ASSERT_EQ(written.size(), expected.size());
    for (const QPoint point : {QPoint(45, 20), QPoint(45, 140)})
        EXPECT_TRUE(
            test::near(written.pixel(point), {qRed(expected.pixel(point)), qGreen(expected.pixel(point)),
                                              qBlue(expected.pixel(point))}))
            << point.x() << "," << point.y();
}

TEST_F(MasterSizedClipTest, FallsBackToTheOwnWriterWhenTheSystemFileFailsTheCheck) {
    struct Case {
        std::string name;
        fs::path systemFile; // empty: the system export throws
        fs::path ownFile;    // empty: the own writer throws
        std::vector<std::string> calls;
        std::string error; // empty: success
    };
    // The error names the master's size. The own writer's file is checked again after it runs.
    const std::string smaller =
        "A video clip could not be exported: The clip is still smaller than the master (320×240).";
    // Each case sets what each writer leaves and the expected calls and error. An HEVC file, a
    // smaller file and a file that lost its sound all fail the check and call the own writer. When
    // the own writer's file also fails, the silent case too gets the "still smaller" text. When
    // the own writer throws, its message passes through.
    const std::vector<Case> cases = {
        {"system file usable", good_, good_, {"system"}, ""},
        {"system HEVC", hevc_, good_, {"system", "own"}, ""},
        {"system too small", small_, good_, {"system", "own"}, ""},
        {"system lost the sound", silent_, good_, {"system", "own"}, ""},
        {"system failed", {}, good_, {"system", "own"}, ""},
        {"both too small", small_, small_, {"system", "own"}, smaller},
        {"own writer silent too", silent_, silent_, {"system", "own"}, smaller},
        {"own writer failed", {}, {}, {"system", "own"}, "own writer failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        ClipWriters writers;
        writers.systemExport = [&](const fs::path&, const ClipTimeRange&, const fs::path& to,
                                   std::stop_token) {
            calls.push_back("system");
            if (c.systemFile.empty())
                throw MediaExporterError::clipExportFailed("system export failed");
            fs::copy_file(c.systemFile, to, fs::copy_options::overwrite_existing);
        };
        writers.ownWriter = [&](const fs::path&, const ClipTimeRange&, PixelDimensions display,
                                const fs::path& to, std::stop_token) {
            calls.push_back("own");
            // The own writer receives the master's display size, 320 × 240.
            EXPECT_EQ(display, (PixelDimensions{320, 240}));
            if (c.ownFile.empty()) {
                // This file is left behind on purpose. The test expects exportMasterSizedClip to
                // remove it after the writer throws.
                fs::copy_file(small_, to); // a partial file, removed by the caller
                throw std::runtime_error("own writer failed");
            }
            fs::copy_file(c.ownFile, to, fs::copy_options::overwrite_existing);
        };
        const fs::path to = out.path() / "fallback.mp4";
        // An older file sits at the destination. It must be replaced on success and gone on any
        // failure, as the check at 851 confirms.
        test::writeTextFile(to, "an older file");
        std::string error;
        try {
            MediaExporter::exportMasterSizedClip(master_, {0, 1}, to, {}, writers);
        } catch (const std::exception& thrown) {
            error = thrown.what();
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(fs::exists(to), c.error.empty());
    }
}

// Cancelled from the system export removes its partial file and does not try the own writer.
TEST_F(MasterSizedClipTest, CancellationDuringTheSystemExportRemovesTheFileAndSkipsTheOwnWriter) {
    std::vector<std::string> calls;
    ClipWriters writers;
    writers.systemExport = [&](const fs::path&, const ClipTimeRange&, const fs::path& to, std::stop_token) {
        calls.push_back("system");
        test::writeTextFile(to, "half a movie");
        throw Cancelled();
    };
    writers.ownWriter = [&](auto&&...) { calls.push_back("own"); };
    const fs::path to = out.path() / "cancelled.mp4";
    EXPECT_THROW(MediaExporter::exportMasterSizedClip(master_, {0, 1}, to, {}, writers), Cancelled);
    EXPECT_EQ(calls, std::vector<std::string>{"system"});
    EXPECT_FALSE(fs::exists(to));

    // A stop that comes before the own writer runs: it never starts a file.
    std::stop_source stop;
    stop.request_stop();
    const fs::path own = out.path() / "own.mp4";
    // A stop that is already requested makes the own writer throw Cancelled before it creates
    // anything.
    EXPECT_THROW(MediaExporter::writeMasterSizedClip(master_, {0, 1}, {320, 240}, own, stop.get_token()),
                 Cancelled);
    EXPECT_FALSE(fs::exists(own));
}

// A master with no video is rejected as invalidVideo before the destination is touched.
TEST_F(MasterSizedClipTest, FailuresNameTheirCauseAndLeaveNoFile) {
    const fs::path kept = test::writeTextFile(out.path() / "kept.mp4", "untouched");
    try {
        MediaExporter::exportMasterSizedClip(soundOnly_, {0, 1}, kept);
        ADD_FAILURE() << "a file without video was cut";
    } catch (const MediaExporterError& error) {
        EXPECT_EQ(error.value(), MediaExporterError::Case::invalidVideo);
    }
    EXPECT_TRUE(fs::exists(kept)); // nothing at the destination is removed before the size is known

    // A missing master throws media::MediaError, not MediaExporterError.
    EXPECT_THROW(
        MediaExporter::exportMasterSizedClip(out.path() / "missing.mp4", {0, 1}, out.path() / "x.mp4"),
        media::MediaError);

    // Writing under a regular file fails in the system export as clipExportFailed. The message
    // keeps the system text "Not a directory".
    const fs::path blocker = test::writeTextFile(out.path() / "blocker", "a file, not a folder");
    const fs::path inside = blocker / "clip.mp4";
    try {
        MediaExporter::exportMasterSizedClip(master_, {0, 1}, inside);
        ADD_FAILURE() << "a clip was written under a regular file";
    } catch (const MediaExporterError& error) {
        EXPECT_EQ(error.value(), MediaExporterError::Case::clipExportFailed);
        EXPECT_NE(std::string(error.what()).find("Not a directory"), std::string::npos) << error.what();
    }

    // A range past the master's end holds no picture.
    try {
        // The range starts at 10 s, past the end of the 3 s master, so no frame is decoded.
        MediaExporter::writeMasterSizedClip(master_, {10, 1}, {320, 240}, out.path() / "empty.mp4");
        ADD_FAILURE() << "an empty clip was written";
    } catch (const MediaExporterError& error) {
        EXPECT_STREQ(error.what(), "A video clip could not be exported: The clip writer produced no frames.");
    }
}

// Frame rates round to a whole number. 0 and 1 are read as unknown and give 30. Below 24 the rate
// rises to 24, and above 60 it falls to 60. Sizes round to the nearest whole pixel, then down to
// an even number of at least 2: 1919.6 gives 1920, 607 gives 606 and 1 gives 2. The bit rate is
// width × height × fps × 0.2, with a floor of 8,000,000. For 1920 × 1080 at 30 that is 12,441,600.
// A sample rate of 0 becomes 48,000. One channel stays mono, and the other channel counts here
// become 2.
TEST(MasterClipFormat, RatesSizesBitRatesAndChannels) {
    struct Case {
        PixelDimensions display;
        double rate;
        double sampleRate;
        int channels;
        MediaExporter::MasterClipFormat expected;
    };
    const std::vector<Case> cases = {
        {{1920, 1080}, 0, 48000, 2, {1920, 1080, 30, 12441600, 48000, 2}},
        {{1920, 1080}, 1, 44100, 1, {1920, 1080, 30, 12441600, 44100, 1}},
        {{1280, 720}, 23.976, 0, 6, {1280, 720, 24, 8000000, 48000, 2}},
        {{1280, 720}, 29.97, 48000, 0, {1280, 720, 30, 8000000, 48000, 2}},
        {{640, 360}, 12, 48000, 2, {640, 360, 24, 8000000, 48000, 2}},
        {{3840, 2160}, 120, 48000, 2, {3840, 2160, 60, 99532800, 48000, 2}},
        {{1081, 607}, 25, 48000, 2, {1080, 606, 25, 8000000, 48000, 2}},
        {{1, 1}, 25, 48000, 2, {2, 2, 25, 8000000, 48000, 2}},
        {{1919.6, 803}, 25, 48000, 2, {1920, 802, 25, 8000000, 48000, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediaExporter::masterClipFormat(c.display, c.rate, c.sampleRate, c.channels), c.expected)
            << c.display.width << "x" << c.display.height << " at " << c.rate;
    // A rate that is NaN and a width that is infinite each throw rather than produce a format.
    EXPECT_THROW(MediaExporter::masterClipFormat({1920, 1080}, std::nan(""), 48000, 2), MediaExporterError);
    EXPECT_THROW(MediaExporter::masterClipFormat({INFINITY, 1080}, 30, 48000, 2), MediaExporterError);
}

} // namespace
} // namespace quillmark
