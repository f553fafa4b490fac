/*
 * Exercises MediaAnalyzer's thumbnail writing and cache folders, picture normalising, single-grab
 * scoring and the choice of the best grab in a time window. The grab tests run on a six-second
 * 1280 × 720 fixture whose picture changes colour each second, so the centre colour tells which
 * second a grab came from. Two fake clocks, installed through setClock, make grabs look slow. One
 * moves three seconds on every reading, and the other adds a scripted duration to each grab.
 */
#include "analysis/frames/MediaAnalyzer.h"

#include <QColorSpace>
#include <QImageReader>
#include <gtest/gtest.h>

#include "analysis/frames/MediaAnalyzerError.h"
#include "platform/foundation/Uuid.h"
#include "platform/media/ColourMasters.h"
#include "platform/media/FrameGrabber.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::near;
using test::secondColour;

// Builds an opaque one-colour picture; the default colour is the one the normalizedPicture test
// reads back.
QImage filled(int width, int height, QColor colour = QColor(60, 130, 200)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Gives the size of the image written at path, as QImageReader reports it.
QSize storedSize(const fs::path& path) {
    return QImageReader(QString::fromStdString(path.string())).size();
}

// Builds grabber options from the analyzer's own maximum side and tolerance, so tests grab the way
// a run does.
media::FrameGrabOptions runGrabber() {
    return {MediaAnalyzer::grabMaximumSide, MediaAnalyzer::grabMaximumSide, MediaAnalyzer::grabTolerance,
            MediaAnalyzer::grabTolerance};
}

// A clock on which every reading is three seconds after the one before.
class SlowClock final : public Clock {
  public:
    // Each call bumps the counter first, so readings are 3 s, 6 s, 9 s and so on. Any start and
    // end pair around a grab is therefore 3 s apart.
    TimePoint now() const override { return TimePoint{} + std::chrono::seconds(3 * ++readings_); }
    // Sleeping returns at once and reports success, so waits cost no real time.
    bool sleepUntil(TimePoint, std::stop_token) const override { return true; }

  private:
    mutable int readings_ = 0;
};

// A clock that makes each grab take the next of the given durations.
class ScriptedClock final : public Clock {
  public:
    explicit ScriptedClock(std::vector<double> seconds) : durations_(std::move(seconds)) {}
    // A start reading leaves the time alone. Each end reading adds the next scripted duration, and
    // once the script runs out, grabs take no time.
    TimePoint now() const override {
        // Readings come in pairs around one grab: start, then end.
        if (readings_++ % 2 == 1 && next_ < durations_.size())
            elapsed_ +=
                std::chrono::duration_cast<Duration>(std::chrono::duration<double>(durations_[next_++]));
        return TimePoint{} + elapsed_;
    }
    bool sleepUntil(TimePoint, std::stop_token) const override { return true; }

  private:
    std::vector<double> durations_;
    // These fields are mutable because now() is const yet the script must advance with every
    // reading.
    mutable std::size_t next_ = 0;
    mutable int readings_ = 0;
    mutable Duration elapsed_{};
};

// A request for 100 pixels is raised to the 160-pixel floor, while larger requests are kept.
TEST(MediaAnalyzer, ThumbnailSideIsNeverBelow160) {
    EXPECT_EQ(MediaAnalyzer(100).thumbnailMaximumDimension(), 160);
    EXPECT_EQ(MediaAnalyzer(480).thumbnailMaximumDimension(), 480);
}

// Sides scale by the limit over the longer side and are truncated. For 640 × 360 at 480 the scale
// is 0.75, giving 480 × 270. For 999 × 500 at 160 the short side is 500 × 160 / 999 = 80.08,
// written as 80. A limit above the picture's size leaves it unchanged.
TEST(MediaAnalyzer, ThumbnailsShrinkByTruncationAndAreNeverEnlarged) {
    test::TempDir dir;
    struct Case {
        double limit;
        QSize picture;
        QSize written;
    };
    const Case cases[] = {
        {480, {640, 360}, {480, 270}},
        {800, {640, 360}, {640, 360}},
        {160, {2000, 1}, {160, 1}},
        {160, {999, 500}, {160, 80}}, // 80.08 truncates
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, so the size read back belongs to that case's write.
        const fs::path path = dir.path() / "thumb.jpg";
        MediaAnalyzer(c.limit).writeThumbnail(filled(c.picture.width(), c.picture.height()), path);
        EXPECT_EQ(storedSize(path), c.written) << c.limit;
    }
    // A regular file used as a folder makes the write fail, and the failure must come out as
    // cannotWriteThumbnail.
    const fs::path blocker = test::writeTextFile(dir.path() / "file", "x");
    try {
        MediaAnalyzer(480).writeThumbnail(filled(10, 10), blocker / "thumb.jpg");
        FAIL() << "a thumbnail inside a file was written";
    } catch (const MediaAnalyzerError& error) {
        EXPECT_EQ(error, MediaAnalyzerError::cannotWriteThumbnail());
    }
}

// Without a project cache the folder goes under the user cache's Quillmark/Thumbnails; with one,
// it goes under that cache's Thumbnails. Each call makes a new empty folder named by a UUID in
// canonical text form, which the fromString and toString round trip checks.
TEST(MediaAnalyzer, EveryRunGetsAFreshThumbnailFolder) {
    test::TempHome home;
    const fs::path first = MediaAnalyzer::makeThumbnailFolder(std::nullopt);
    EXPECT_EQ(first.parent_path(), home.cacheHome() / "Quillmark" / "Thumbnails");
    EXPECT_TRUE(Uuid::fromString(first.filename().string()));
    EXPECT_EQ(first.filename().string(), Uuid::fromString(first.filename().string())->toString());
    EXPECT_TRUE(fs::is_directory(first));
    EXPECT_TRUE(fs::is_empty(first));

    const fs::path project = home.home() / "project-cache";
    const fs::path second = MediaAnalyzer::makeThumbnailFolder(project);
    EXPECT_EQ(second.parent_path(), project / "Thumbnails");
    EXPECT_NE(MediaAnalyzer::makeThumbnailFolder(project), second);

    // A file blocking the path gives cannotCreateCache along with its user-facing text.
    const fs::path blocker = test::writeTextFile(home.home() / "blocker", "x");
    try {
        MediaAnalyzer::makeThumbnailFolder(blocker);
        FAIL() << "a folder inside a file was made";
    } catch (const MediaAnalyzerError& error) {
        EXPECT_EQ(error, MediaAnalyzerError::cannotCreateCache());
        EXPECT_STREQ(error.what(), "Quillmark could not create its thumbnail cache.");
    }
}

// A 72 × 54 stored picture shown at 96 × 54 is stretched to the display size, tagged sRGB and
// keeps its fill colour. A picture already at its display size keeps that size.
TEST(MediaAnalyzer, NormalizedPicturesShowTheDisplayAspect) {
    const QImage anamorphic = filled(72, 54);
    const QImage shown = MediaAnalyzer::normalizedPicture(anamorphic, 96, 54);
    EXPECT_EQ(shown.size(), QSize(96, 54));
    EXPECT_TRUE(shown.colorSpace() == QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(shown.pixelColor(48, 27), QColor(60, 130, 200));
    EXPECT_EQ(MediaAnalyzer::normalizedPicture(filled(96, 54), 96, 54).size(), QSize(96, 54));
}

// Without faces the face scores take neutral values: quality 0, eyes open 1, smile lift 0 and no
// prints. With no previous sample, motion and both penalties are 0.
TEST(MediaAnalyzer, ScoringAFacelessPictureGivesNeutralFaceValues) {
    const ScoredGrab grey =
        MediaAnalyzer::scoredGrab(filled(320, 180, QColor(128, 128, 128)), 4.5, std::nullopt);
    EXPECT_DOUBLE_EQ(grey.seconds, 4.5);
    EXPECT_DOUBLE_EQ(grey.scores.faceQuality, 0);
    EXPECT_DOUBLE_EQ(grey.scores.eyesOpen, 1);
    EXPECT_EQ(grey.scores.smileLift, std::optional<double>(0.0));
    EXPECT_TRUE(grey.prints.empty());
    EXPECT_DOUBLE_EQ(grey.scores.motion, 0) << "no previous sample";
    EXPECT_DOUBLE_EQ(grey.scores.transitionPenalty, 0);
    EXPECT_DOUBLE_EQ(grey.scores.duplicatePenalty, 0);
    EXPECT_NEAR(grey.scores.exposure, 0.95425, 1e-5);
    EXPECT_NEAR(grey.scores.lumaMean, 128.0 / 255, 1e-9);

    // Passing grey's pixels as the previous sample makes the jump from grey to white count as
    // motion and as a likely transition. Scoring white against its own pixels gives no motion.
    const ScoredGrab white = MediaAnalyzer::scoredGrab(filled(320, 180, Qt::white), 5, grey.pixels);
    EXPECT_GT(white.scores.motion, 0.9);
    EXPECT_GT(white.scores.transitionPenalty, 0.5) << "the histogram jumps from bin 8 to bin 15";
    EXPECT_DOUBLE_EQ(MediaAnalyzer::scoredGrab(white.image, 5, white.pixels).scores.motion, 0);
}

// The fixture is six seconds at 1280 × 720, each second its own colour, checked with secondColour.
class MediaAnalyzerGrabTest : public test::ColourSecondsSuite<6, 1280, 720> {};

// Each moment is probed within the 0–6 s window. The chosen grab must lie within 0.2 s of it, with
// a further 0.04 s of slack below. Its image is 640 × 360, its pixel sample is 96 × 54, and its
// centre colour names the second it shows.
TEST_F(MediaAnalyzerGrabTest, TheBestGrabOfAWindowComesFromItsProbes) {
    const MediaAnalyzer analyzer(480);
    media::FrameGrabber grabber(master_, runGrabber());
    for (auto [moment, second] :
         {std::pair{2.5, 2}, std::pair{3.5, 3}, std::pair{0.5, 0}, std::pair{5.5, 5}}) {
        const auto grab = analyzer.bestGrab(master_, grabber, std::nullopt, std::nullopt, moment, 0, 6);
        ASSERT_TRUE(grab) << moment;
        EXPECT_EQ(grab->image.size(), QSize(640, 360));
        EXPECT_GE(grab->seconds, moment - 0.2 - 0.04);
        EXPECT_LE(grab->seconds, moment + 0.2);
        EXPECT_TRUE(near(grab->image.pixel(320, 180), secondColour(second))) << moment;
        EXPECT_EQ(grab->pixels.luma.size(), 96u * 54);
    }
    // A moment outside its window is clamped into it.
    const auto clamped = analyzer.bestGrab(master_, grabber, std::nullopt, std::nullopt, 10, 4, 4.9);
    ASSERT_TRUE(clamped);
    EXPECT_TRUE(near(clamped->image.pixel(320, 180), secondColour(4)));
}

// A person print of 64 bytes of 7 is expected to match no grab in the window, so nothing is
// returned.
TEST_F(MediaAnalyzerGrabTest, AWindowWithoutThePersonGivesNothing) {
    const MediaAnalyzer analyzer(480);
    media::FrameGrabber grabber(master_, runGrabber());
    const std::vector<std::uint8_t> somebody(64, 7);
    EXPECT_FALSE(analyzer.bestGrab(master_, grabber, std::nullopt, somebody, 1.5, 0, 6));
}

// With the real clock a grab at 1.0 s answers in time. Under SlowClock every grab seems to take 3
// s, which the analyzer treats as too late, so timedGrab gives nothing and neither does bestGrab.
TEST_F(MediaAnalyzerGrabTest, GrabsThatAnswerTooLateCountAsNone) {
    MediaAnalyzer analyzer(480);
    media::FrameGrabber grabber(master_, runGrabber());
    ASSERT_TRUE(analyzer.timedGrab(grabber, master_, 1.0));
    SlowClock slow;
    analyzer.setClock(slow);
    EXPECT_FALSE(analyzer.timedGrab(grabber, master_, 1.5));
    EXPECT_FALSE(analyzer.bestGrab(master_, grabber, std::nullopt, std::nullopt, 2, 0, 6));
}

TEST_F(MediaAnalyzerGrabTest, AFailedGrabAtTheMomentIsRetriedLaterInTheWindow) {
    struct Case {
        double end;
        int second;
        double seconds; // the picture shown at the extra probe
    };
    // Every probe but the extra one times out.
    for (const Case& c : {Case{3.5, 3, 3.08}, Case{3.0, 2, 2.92}}) {
        MediaAnalyzer analyzer(480);
        // Each case gets a fresh analyzer and clock, since the script is used up as it is read.
        ScriptedClock clock({3, 3, 0, 3});
        analyzer.setClock(clock);
        media::FrameGrabber grabber(master_, runGrabber());
        const auto grab = analyzer.bestGrab(master_, grabber, std::nullopt, std::nullopt, 2.7, 2, c.end);
        ASSERT_TRUE(grab) << c.end;
        EXPECT_NEAR(grab->seconds, c.seconds, 1e-3) << "min(2.7 + 0.4, " << c.end << " - 0.05)";
        EXPECT_TRUE(near(grab->image.pixel(320, 180), secondColour(c.second)));
    }
}

// The full copy goes in a Full folder beside the thumbnail, under the same name. A 1280-pixel
// master with a 2560-pixel display writes nothing. At 1280 × 720 with a held frame, the copy is
// written from that frame at 1280 × 720.
TEST_F(MediaAnalyzerGrabTest, FullResolutionCopiesAreWrittenOnceAndOnlyAtFullSize) {
    const fs::path thumbnail = folder_->path() / "Thumbnails" / "RUN" / "still.jpg";
    const fs::path full = thumbnail.parent_path() / "Full" / "still.jpg";
    MediaAnalyzer::storeFullResolutionStill(master_, thumbnail, 3.2, 2560, 1440);
    EXPECT_FALSE(fs::exists(full)) << "1280 pixels are not full resolution for a 2560-pixel display";

    media::FrameGrabber grabber(master_, runGrabber());
    const auto held = grabber.hold(3.2);
    ASSERT_TRUE(held);
    MediaAnalyzer::storeFullResolutionStill(master_, thumbnail, held->seconds(), 1280, 720, &*held);
    ASSERT_TRUE(fs::exists(full));
    EXPECT_EQ(storedSize(full), QSize(1280, 720));
    QImage copy(QString::fromStdString(full.string()));
    EXPECT_TRUE(near(copy.pixel(640, 360), secondColour(3)));

    // A later call for a different time leaves the existing copy untouched, as its write time
    // shows.
    const auto written = fs::last_write_time(full);
    MediaAnalyzer::storeFullResolutionStill(master_, thumbnail, 5.5, 1280, 720);
    EXPECT_EQ(fs::last_write_time(full), written) << "an existing copy serves unchanged";

    // Without the run's grabber the master is opened for the grab.
    const fs::path other = folder_->path() / "Thumbnails" / "RUN" / "other.jpg";
    MediaAnalyzer::storeFullResolutionStill(master_, other, 5.5, 1280, 720);
    QImage second(QString::fromStdString((other.parent_path() / "Full" / "other.jpg").string()));
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(near(second.pixel(640, 360), secondColour(5)));
}

} // namespace
} // namespace quillmark
