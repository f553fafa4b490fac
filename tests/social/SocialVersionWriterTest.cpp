/*
 * Tests the social vertical composer in two layers. Pure helpers come first: frame picking from
 * cuts, subject-search frames, frame counts, crop geometry, looks and caption drawing. Full
 * renders follow, written through FFmpeg and checked with ffprobe and decoded frames. The render
 * fixture adds a 4 s grey clip and a 6 s tone beside the suite's coloured master, all in one
 * temporary folder. Each render test also asserts that the writer leaves no dot-named scratch
 * files in that folder.
 */
#include "social/SocialVersionWriter.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <stop_token>

#include <QImage>
#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ErrorDetails.h"
#include "platform/image/BgraImage.h"
#include "platform/media/ColourMasters.h"
#include "platform/media/FrameGrabber.h"
#include "social/CaptionImage.h"
#include "social/ComposerStageTimes.h"
#include "social/SocialComposerError.h"
#include "social/SocialFramingCrops.h"
#include "social/SocialLooks.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace SocialComposer;

// Builds a cut from its timeline start, source start and source index; the duration defaults to
// one second.
SocialCut cut(double timelineStart, double sourceStart, int sourceIndex, double duration = 1) {
    SocialCut made;
    made.timelineStart = timelineStart;
    made.sourceStart = sourceStart;
    made.sourceIndex = sourceIndex;
    made.duration = duration;
    return made;
}

// Worked cases: t = 0.75 falls in the first cut (timeline 0.5, source 10), so the source time is
// 10 + (0.75 − 0.5) = 10.25. With two sources, the second cut's index 5 is capped to 1 and the
// third cut's −3 reads as 0. At t = 5 the last cut still applies: 40 + (5 − 2) = 43. Without cuts,
// source 0 is read at rangeStart + t = 31.5.
TEST(SocialFramePick, CutChoiceSlackCapAndRunOn) {
    SocialVersion version;
    version.rangeStart = 30;
    version.rangeDuration = 10;
    EXPECT_EQ(pickFrame(version, 2, 1.5), (FramePick{0, 31.5})) << "no cuts: first source at range time";

    version.cuts = {cut(0.5, 10, 0), cut(1.0, 20, 5), cut(2.0, 40, -3, 0.5)};
    const struct {
        double t;
        FramePick expected;
    } cases[] = {
        {0.0, {0, 10}},     // before the first cut: its first picture
        {0.4995, {0, 10}},  // within the 1 ms slack of the first cut
        {0.75, {0, 10.25}}, //
        {0.9995, {1, 20}},  // the second cut already; its source capped at the last
        {2.0, {0, 40}},     // a negative source reads as the master
        {5.0, {0, 43}},     // the last cut runs on past its own duration
    };
    // Index and time are compared apart so the time can use a tolerance.
    for (const auto& c : cases) {
        const FramePick pick = pickFrame(version, 2, c.t);
        EXPECT_EQ(pick.sourceIndex, c.expected.sourceIndex) << c.t;
        EXPECT_NEAR(pick.sourceTime, c.expected.sourceTime, 1e-9) << c.t;
    }
}

// Frames count at 24 per second, and a long stretch is sampled every 48 frames. With two sources
// the cuts form stretches at frames 0 (the 10 s and 11 s cuts read on), 36 (jump to 30 s) and 48
// (source 1). The 2.5 s cut's index 9 caps to 1 and reads on from 30.5 + 0.5 = 31. With three
// sources, index 9 caps to 2, which is a new source, so frame 60 starts a fourth stretch.
TEST(SocialFramePick, SubjectIsLookedForOncePerStretchOfOneShot) {
    SocialVersion version;
    version.rangeDuration = 5; // 120 frames
    EXPECT_EQ(subjectFrames(version, 1), (std::vector<int>{0, 48, 96})) << "no cuts: one long stretch";

    // A cut at 1 s that reads on from where the first one stands is the same
    // shot; a jump in source time or another source starts a new stretch.
    version.rangeDuration = 3; // 72 frames
    version.cuts = {cut(0, 10, 0), cut(1, 11, 0), cut(1.5, 30, 0), cut(2, 30.5, 1), cut(2.5, 31, 9)};
    EXPECT_EQ(subjectFrames(version, 2), (std::vector<int>{0, 36, 48}))
        << "the last cut's source is capped to the clip the one before reads on from";
    EXPECT_EQ(subjectFrames(version, 3), (std::vector<int>{0, 36, 48, 60}));
}

// The count is round(duration × 24) with a floor of one. For example 1.01 × 24 = 24.24 gives 24
// and 1.03 × 24 = 24.72 gives 25. A value of 0.02 gives 0.48, rounds to 0 and is lifted to 1; zero
// and negative durations are lifted the same way.
TEST(SocialFramePick, FrameCountRoundsWithAtLeastOne) {
    const std::pair<double, int> cases[] = {{0.02, 1}, {10, 240}, {0, 1}, {-3, 1}, {1.01, 24}, {1.03, 25}};
    for (const auto& [duration, frames] : cases) {
        SocialVersion version;
        version.rangeDuration = duration;
        EXPECT_EQ(frameCount(version), frames) << duration;
    }
}

// zoomCrop divides each side by the factor and rounds: 1920 / 1.28 = 1500 and 1080 / 1.28 =
// 843.75, giving 844. centerCrop keeps the full side that fits the aspect: 1080 × 0.5625 = 607.5,
// giving 608, and 100 / 0.5625 = 177.8, giving 178. A zoom of 0 returns the picture unchanged.
TEST(SocialCrops, ZoomAndCenterCropsAreCentredAndIntegral) {
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    EXPECT_EQ(zoomCrop(picture, 1.28).size(), QSize(1500, 844));
    EXPECT_EQ(centerCrop(picture, 0.5625).size(), QSize(608, 1080));
    QImage tall(100, 400, QImage::Format_RGB32);
    EXPECT_EQ(centerCrop(tall, 0.5625).size(), QSize(100, 178));
    EXPECT_EQ(zoomCrop(picture, 0).size(), picture.size()) << "no cut: the picture itself";

    // Close-up shows the middle 1 / 1.28 of the story crop; wide is story.
    const QImage preview = picture.scaled(384, 216);
    // Framing is given both the full picture and a small preview; the checks only cover sizes and
    // equality of the outputs.
    const QImage story = framed(picture, preview, SocialFraming::story);
    EXPECT_EQ(framed(picture, preview, SocialFraming::wide), story);
    const QSize closeup = framed(picture, preview, SocialFraming::closeup).size();
    EXPECT_NEAR(closeup.width(), story.width() / 1.28, 1);
    EXPECT_NEAR(closeup.height(), story.height() / 1.28, 1);
    EXPECT_NEAR(static_cast<double>(story.width()) / story.height(), 9.0 / 16, 0.01);
}

// Small one-colour picture, so any pixel shows what a look does to that colour.
QImage solid(QColor colour) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Natural must return the input unchanged. Each other look is checked only by direction (darker,
// warmer, more saturated, lifted blacks), not by exact values.
TEST(SocialLooks, NaturalIsIdentityNightIsDarkerAndBluer) {
    const QImage grey = solid(QColor(128, 128, 128));
    EXPECT_EQ(applyLook(SocialLook::natural, grey), grey);

    const QColor night = applyLook(SocialLook::night, grey).pixelColor(3, 3);
    EXPECT_LT(qGray(night.rgb()), 128);
    EXPECT_GT(night.blue(), night.red());

    const QColor film = applyLook(SocialLook::film, grey).pixelColor(3, 3);
    EXPECT_GT(film.red(), film.blue()) << "film is warm";

    const QColor red = applyLook(SocialLook::contrast, solid(QColor(200, 60, 60))).pixelColor(0, 0);
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 60) << "more contrast and saturation";
    const QColor washed = applyLook(SocialLook::wash, solid(QColor(20, 20, 20))).pixelColor(0, 0);
    EXPECT_GT(washed.red(), 20) << "wash lifts the blacks";
}

// Pixels of the image inside the rectangle that pass the test.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test) {
    int count = 0;
    // Clipping to the picture keeps pixelColor in range when a rectangle reaches past an edge.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Uses a 1080 × 1920 grey page. lowBox spans x 72 to 1007 and y 1520 to 1799, which is 72 px in
// from each side and starting 400 px above the bottom edge. Empty text must return the background
// unchanged.
TEST(SocialCaptions, StylesDrawInTheirBoxes) {
    const QImage grey = solid(QColor(128, 128, 128)).scaled(1080, 1920);
    EXPECT_EQ(captionImage("", CaptionStyle::clean, CaptionFont::grotesk, grey, 1080, 1920), grey);

    const auto bright = [](QColor c) { return c.lightness() > 220; };
    const auto dark = [](QColor c) { return c.lightness() < 60; };
    const QRect lowBox(72, 1920 - 400, 1080 - 144, 280);

    const QImage clean =
        captionImage("la la la", CaptionStyle::clean, CaptionFont::grotesk, grey, 1080, 1920);
    EXPECT_GT(countPixels(clean, lowBox, bright), 200);
    EXPECT_EQ(countPixels(clean, QRect(0, 0, 1080, 1400), bright), 0) << "nothing above the box";

    // Block: a dark band behind the capitals.
    const QImage block =
        captionImage("la la la", CaptionStyle::block, CaptionFont::condensed, grey, 1080, 1920);
    // More than 2000 dark pixels in the box can only come from a band, not from light glyphs on
    // mid-grey.
    EXPECT_GT(countPixels(block, lowBox, dark), 2000);

    // Capitals: the upper-cased line covers more of the box than the lower-case one.
    const QImage lower = captionImage("ooo", CaptionStyle::whisper, CaptionFont::grotesk, grey, 1080, 1920);
    const QImage poster = captionImage("ooo", CaptionStyle::poster, CaptionFont::grotesk, grey, 1080, 1920);
    const QImage capitals = captionImage("OOO", CaptionStyle::poster, CaptionFont::grotesk, grey, 1080, 1920);
    // Identical images show that poster upper-cases its text before drawing.
    EXPECT_EQ(poster, capitals) << "poster text is set in capitals";
    EXPECT_NE(lower, grey);

    // Poster: left-aligned in the tall box whose bottom is 220 px above the lower edge.
    const QRect posterBox = captionBox(CaptionStyle::poster, 1080, 1920).toAlignedRect();
    // The box runs from y 1280 to 1700 and from x 72 to 992.
    EXPECT_EQ(posterBox, QRect(72, 1920 - 640, 920, 420));
    EXPECT_GT(countPixels(poster, posterBox, bright), 200);
    // The bottom 200 rows stay empty, below the poster box.
    EXPECT_EQ(countPixels(poster, QRect(0, 1920 - 200, 1080, 200), bright), 0);
    EXPECT_GT(countPixels(poster, QRect(72, posterBox.top(), 300, 200), bright), 0);
    // No bright pixel from x 700 to the right edge, while the left 300 px of the box's top has
    // some.
    EXPECT_EQ(countPixels(poster, QRect(700, posterBox.top(), 380, 420), bright), 0) << "left-aligned";
}

// Runs ffprobe on one stream and returns its bare CSV output. -count_frames makes nb_read_frames a
// real decoded count. The output is empty when the file has no stream of that kind.
std::string probe(const fs::path& file, const std::string& stream, const std::string& entries) {
    return test::runTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", stream,
                                     "-show_entries", entries, "-of", "csv=p=0", file.string()})
        .output;
}

// Returns an empty QImage when no picture can be grabbed at that time.
QImage frameAt(const fs::path& movie, double seconds) {
    media::FrameGrabber grabber(movie);
    auto picture = grabber.grab(seconds);
    return picture ? image::imageFromBgra(std::move(*picture)) : QImage();
}

// Lists entries whose names start with a dot; the tests expect none after a write, failed or not.
std::vector<fs::path> hiddenFiles(const fs::path& folder) {
    std::vector<fs::path> hidden;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().front() == '.')
            hidden.push_back(entry.path());
    return hidden;
}

class SocialVersionRender : public test::ColourSecondsSuite<6, 320, 180> {
  protected:
    // A skipped suite returns before any media is made, so the tests never see half-built
    // fixtures.
    void SetUp() override {
        ColourSecondsSuite::SetUp();
        if (IsSkipped())
            return;
        clip_ = test::makeMedia(dir_.path(), "grey.mp4",
                                {"-f", "lavfi", "-i", "color=c=0x808080:s=320x180:r=25:d=4", "-c:v",
                                 "libx264", "-pix_fmt", "yuv420p"});
        song_ = test::makeMedia(dir_.path(), "song.wav", test::testTone(6));
    }

    // The second cut's source 7 is capped to the last source given. With {master_, clip_} that is
    // the grey clip read from 0.5 s; with {master_} alone it is the master.
    SocialVersion twoCutVersion() const {
        SocialVersion version;
        version.framing = SocialFraming::center;
        version.rangeStart = 1;
        version.rangeDuration = 2;
        // Red (second 0) for the first second, then the grey clip.
        version.cuts = {cut(0, 0.05, 0), cut(1, 0.5, 7)};
        return version;
    }

    test::TempDir dir_;
    fs::path clip_;
    fs::path song_;
};

// Expects 48 frames because 2 s × 24 fps = 48. Audio should last the 2 s range, taken from the
// song starting at 1 s.
TEST_F(SocialVersionRender, WritesA1080x1920VerticalFromTheCutsWithTheSongRange) {
    const fs::path out = dir_.path() / "01-Clean-Natural-Center.mp4";
    SocialVersion version = twoCutVersion();
    std::vector<TranscriptSegment> transcript{{Uuid::random(), 1.2, 0.6, "hello there", 0.9}};
    ComposerStageTimes times;
    // Passes an empty value for the parameter after the output path; this writer also fills the
    // stage timings.
    writeSocialVersionTimed(version, {master_, clip_}, song_, transcript, out, {}, &times);
    for (const ComposerStage stage : {ComposerStage::decode, ComposerStage::framing, ComposerStage::caption,
                                      ComposerStage::encode, ComposerStage::mux})
        EXPECT_GT(times.wallSeconds(stage), 0) << stageName(stage);
    // A zero time marks a stage that was skipped.
    EXPECT_EQ(times.wallSeconds(ComposerStage::look), 0) << "the natural look grades nothing";

    EXPECT_EQ(probe(out, "v", "stream=codec_name,profile,width,height,r_frame_rate,nb_read_frames"),
              "h264,High,1080,1920,24/1,48\n");
    const double audioSeconds = std::stod(probe(out, "a", "stream=duration"));
    EXPECT_NEAR(audioSeconds, 2.0, 0.1);
    EXPECT_TRUE(hiddenFiles(dir_.path()).empty());

    // At 0.9 s the picture still comes from the first cut, which reads the master's first second.
    const QImage early = frameAt(out, 0.9);
    EXPECT_TRUE(test::near(early.pixel(540, 200), test::secondColour(0)));
    // The caption is on while the line is sung (0.2 s to 0.8 s of the vertical).
    const QRect box(72, 1920 - 400, 936, 280);
    const auto bright = [](QColor c) { return c.lightness() > 220; };
    EXPECT_GT(countPixels(frameAt(out, 0.5), box, bright), 100);
    // 0.9 s is after the line ends at 0.8 s, so no caption pixels remain.
    EXPECT_EQ(countPixels(early, box, bright), 0);
    const QImage late = frameAt(out, 1.5);
    EXPECT_TRUE(test::near(late.pixel(540, 200), {128, 128, 128}, 20)) << "the capped source is the clip";
}

// One cut at source 1.5 s runs on past its one-second duration. Vertical time t therefore reads
// source 1.5 + t: for example 0.2 reads 1.7 (second 1) and 2.9 reads 4.4 (second 4).
TEST_F(SocialVersionRender, SourceTimeFollowsTheCutAcrossSeconds) {
    const fs::path out = dir_.path() / "story.mp4";
    SocialVersion version;
    version.framing = SocialFraming::story;
    version.look = SocialLook::natural;
    version.rangeDuration = 3;
    version.cuts = {cut(0, 1.5, 0, 1)}; // runs on: source 1.5 s … 4.5 s
    writeSocialVersion(version, {master_}, song_, {}, out);
    for (const auto& [t, second] : {std::pair{0.2, 1}, {1.0, 2}, {2.0, 3}, {2.9, 4}})
        EXPECT_TRUE(test::near(frameAt(out, t).pixel(540, 960), test::secondColour(second))) << t;
}

// The expected colour is the night look applied to a solid of the source colour. This checks that
// grading happens after framing, which would otherwise show as a different colour in the middle.
// Sample 0.2 s reads 3.4 s (second 3) and 0.8 s reads 5.2 + 0.3 = 5.5 s (second 5). Both framings
// write to the same path in turn.
TEST_F(SocialVersionRender, LooksGradeTheFramedPartOfEachPicture) {
    const fs::path out = dir_.path() / "night.mp4";
    SocialVersion version;
    version.look = SocialLook::night;
    version.rangeDuration = 1;
    version.cuts = {cut(0, 3.2, 0, 0.5), cut(0.5, 5.2, 0, 0.5)}; // white, then yellow
    for (const SocialFraming framing : {SocialFraming::closeup, SocialFraming::center}) {
        version.framing = framing;
        writeSocialVersion(version, {master_}, song_, {}, out);
        for (const auto& [t, second] : {std::pair{0.2, 3}, {0.8, 5}}) {
            const test::Rgb source = test::secondColour(second);
            const QColor graded =
                applyLook(SocialLook::night, solid(QColor(source.red, source.green, source.blue)))
                    .pixelColor(0, 0);
            EXPECT_TRUE(test::near(frameAt(out, t).pixel(540, 960),
                                   {graded.red(), graded.green(), graded.blue()}, 12))
                << t << " " << static_cast<int>(framing);
        }
    }
}

// The earlier file holds the 16 characters "earlier vertical", so its size shows whether any
// failure touched it. The failures covered are no sources, a stop already requested, and a missing
// source file.
TEST_F(SocialVersionRender, FailuresKeepTheEarlierFileAndLeaveNoScratch) {
    const fs::path out = dir_.path() / "kept.mp4";
    {
        std::ofstream earlier(out);
        earlier << "earlier vertical";
    }
    EXPECT_THROW(writeSocialVersion(twoCutVersion(), {}, song_, {}, out), SocialComposerError);
    EXPECT_EQ(fs::file_size(out), 16u) << "no sources: nothing touched";

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(writeSocialVersion(twoCutVersion(), {master_}, song_, {}, out, stop.get_token()), Cancelled);
    EXPECT_THROW(writeSocialVersion(twoCutVersion(), {dir_.path() / "missing.mp4"}, song_, {}, out),
                 std::exception);
    EXPECT_EQ(fs::file_size(out), 16u) << "a failed re-export leaves the old file";
    EXPECT_TRUE(hiddenFiles(dir_.path()).empty());

    // A song without sound gives a silent vertical, replacing the old file.
    writeSocialVersion(twoCutVersion(), {master_}, clip_, {}, out);
    EXPECT_EQ(probe(out, "a", "stream=codec_name"), "");
    EXPECT_EQ(probe(out, "v", "stream=width,height"), "1080,1920\n");
}

// Writing inside a regular file must fail. The SocialComposerError must be cannotWrite and carry
// FFmpeg's error as its cause, with a non-zero code and a description.
TEST_F(SocialVersionRender, AWriterFailureKeepsFFmpegsCause) {
    // A regular file where the folder should be: FFmpeg cannot create the
    // scratch picture file beside the destination.
    const fs::path blocker = dir_.path() / "blocker";
    {
        std::ofstream file(blocker);
        file << "not a folder";
    }
    try {
        writeSocialVersion(twoCutVersion(), {master_}, song_, {}, blocker / "out.mp4");
        ADD_FAILURE() << "no failure";
    } catch (const SocialComposerError& error) {
        EXPECT_EQ(error.value(), SocialComposerError::Case::cannotWrite);
        const std::optional<ErrorDetails> cause = causeDetails(error);
        ASSERT_TRUE(cause.has_value()) << "FFmpeg's error is lost";
        EXPECT_EQ(cause->domain, "FFmpeg");
        EXPECT_NE(cause->code, 0);
        EXPECT_FALSE(cause->description.empty());
    }
}

} // namespace
} // namespace quillmark
