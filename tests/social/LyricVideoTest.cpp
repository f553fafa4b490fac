/*
 * Checks lyric video writing end to end with real FFmpeg runs. It covers the output size rule,
 * burning the line sung at each moment while keeping the clip's sound, the fallback line and
 * minimum length, silent clips, errors, cancellation, and muxing a sound range. The fixture makes
 * a two-second black 320×240 clip with a tone. Helpers read stream fields with ffprobe, grab
 * single frames, and measure the share of near-white pixels, which shows a burned caption on
 * black.
 */
#include "social/LyricVideo.h"

#include <stop_token>

#include <QImage>
#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ErrorDetails.h"
#include "platform/image/BgraImage.h"
#include "platform/media/FrameGrabber.h"
#include "social/ComposerMux.h"
#include "social/LyricCaption.h"
#include "social/SocialComposerError.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using SocialComposer::lyricOutputSize;
using SocialComposer::OutputSize;

// Larger sizes scale so the longer side is 1920, and sides are made even: 1001×563 gives 1000×562,
// while 1×1 grows to 2×2.
TEST(LyricOutputSize, LongerSideAtMost1920AndEven) {
    const std::pair<OutputSize, OutputSize> cases[] = {
        {{1080, 1920}, {1080, 1920}}, {{3840, 2160}, {1920, 1080}},
        {{1001, 563}, {1000, 562}},   {{1, 1}, {2, 2}},
        {{2160, 3840}, {1080, 1920}},
    };
    for (const auto& [display, expected] : cases)
        EXPECT_EQ(lyricOutputSize(display.width, display.height), expected) << display.width;
}

// -count_frames is what fills nb_read_frames. csv=p=0 prints the chosen fields comma-separated,
// one stream per line, so a missing stream gives an empty string.
std::string probe(const std::filesystem::path& file, const std::string& stream, const std::string& entries) {
    return test::runTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", stream,
                                     "-show_entries", entries, "-of", "csv=p=0", file.string()})
        .output;
}

// Share of near-white pixels in a rectangle of the picture.
double whiteShare(const QImage& picture, const QRect& area) {
    // A pixel counts as white when its gray is above 200. An empty rectangle gives 0 instead of
    // dividing by zero.
    int white = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x, ++all)
            white += qGray(picture.pixel(x, y)) > 200 ? 1 : 0;
    return all > 0 ? static_cast<double>(white) / all : 0;
}

QImage frameAt(const std::filesystem::path& movie, double seconds) {
    media::FrameGrabber grabber(movie);
    auto picture = grabber.grab(seconds);
    // A failed grab gives a null QImage, so callers see no white rather than an exception.
    return picture ? image::imageFromBgra(std::move(*picture)) : QImage();
}

class LyricVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        QM_REQUIRE_FFMPEG();
        // Two seconds at 25 fps with a test tone, encoded as H.264 and AAC, so the output's 24 fps
        // proves re-encoding.
        clip_ = test::makeMedia(dir_.path(), "black.mp4",
                                test::args({{"-f", "lavfi", "-i", "color=c=black:s=320x240:r=25:d=2"},
                                            test::testTone(2),
                                            {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}}));
    }
    test::TempDir dir_;
    std::filesystem::path clip_;
};

TEST_F(LyricVideo, BurnsTheLineSungAtEachMomentAndKeepsTheSound) {
    const auto out = dir_.path() / "clip-lyrics.mp4";
    // The line is sung from master time 10.5 on; the clip starts at 10.
    const SocialComposer::LyricCaptions captions{
        [](double seconds) { return seconds >= 10.5 ? std::string("La la la") : std::string(); }, ""};
    // The clip begins at master time 10.0 and runs 1.0 s. The caption function gets master
    // seconds, so the line appears 0.5 s into the output.
    SocialComposer::writeLyricVideo(clip_, captions, CaptionFont::grotesk, out, 10.0, 1.0);

    // One second at 24 fps is 24 frames at the clip's own size. The hidden working file next to
    // the output must be gone afterwards.
    EXPECT_EQ(probe(out, "v", "stream=codec_name,profile,width,height,r_frame_rate,nb_read_frames"),
              "h264,High,320,240,24/1,24\n");
    EXPECT_EQ(probe(out, "a", "stream=codec_name"), "aac\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / ".clip-lyrics-lyric-video.mp4"));

    const QRect box = SocialComposer::lyricCaptionBox(320, 240).toAlignedRect();
    // At 0.1 s (master 10.1) nothing is sung, so the box stays black. At 0.8 s text shows inside
    // the box and nothing white appears above it.
    EXPECT_EQ(whiteShare(frameAt(out, 0.1), box), 0.0); // nothing sung yet
    const QImage sung = frameAt(out, 0.8);
    EXPECT_GT(whiteShare(sung, box), 0.01);
    EXPECT_EQ(whiteShare(sung, QRect(0, 0, 320, box.top() - 4)), 0.0);
}

TEST_F(LyricVideo, FallsBackToTheMotionLyricAndFloorsTheLength) {
    const auto out = dir_.path() / "short.mp4";
    // With no caption function, the motion lyric "Hold on" is burned. Asking for 0.1 s still gives
    // 5 frames and about 0.2 s of sound, so very short lengths are raised.
    SocialComposer::writeLyricVideo(clip_, {{}, "Hold on"}, CaptionFont::serif, out, 0, 0.1);
    EXPECT_EQ(probe(out, "v", "stream=nb_read_frames"), "5\n");
    const double sound = std::stod(probe(out, "a", "stream=duration"));
    EXPECT_NEAR(sound, 0.2, 0.05);
    EXPECT_GT(whiteShare(frameAt(out, 0.1), SocialComposer::lyricCaptionBox(320, 240).toAlignedRect()), 0.01);
}

TEST_F(LyricVideo, SilentClipsGiveSilentFilesAndFailuresAreReported) {
    const auto silent =
        test::makeMedia(dir_.path(), "silent.mp4", test::args({test::testPicture(1), {"-c:v", "libx264"}}));
    const auto out = dir_.path() / "silent-lyrics.mp4";
    // The clip made without audio gives a file with a video stream and no audio stream. An
    // audio-only input throws SocialComposerError.
    SocialComposer::writeLyricVideo(silent, {}, CaptionFont::grotesk, out, 0, 1.0);
    EXPECT_EQ(probe(out, "v", "stream=codec_name"), "h264\n");
    EXPECT_EQ(probe(out, "a", "stream=codec_name"), "");

    const auto tone = test::makeMedia(dir_.path(), "tone.m4a", test::testTone(1));
    EXPECT_THROW(SocialComposer::writeLyricVideo(tone, {}, CaptionFont::grotesk, out, 0, 1.0),
                 SocialComposerError);
    // A stop already requested makes the writer throw Cancelled and leave neither the output nor
    // its hidden working file.
    std::stop_source stop;
    stop.request_stop();
    const auto cancelled = dir_.path() / "cancelled.mp4";
    EXPECT_THROW(
        SocialComposer::writeLyricVideo(clip_, {}, CaptionFont::grotesk, cancelled, 0, 1.0, stop.get_token()),
        Cancelled);
    EXPECT_FALSE(std::filesystem::exists(cancelled));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / ".cancelled-lyric-video.mp4"));
}

TEST_F(LyricVideo, MuxTakesTheSoundRangeAndMixesSixChannelsToStereo) {
    const auto surround =
        test::makeMedia(dir_.path(), "surround.m4a", test::args({test::testTone(5), {"-ac", "6"}}));
    const auto out = dir_.path() / "muxed.mp4";
    // Takes 1.5 s of the six-channel tone, starting at 3.0 s, and expects stereo AAC of that
    // length beside the clip's H.264 video.
    SocialComposer::mux(clip_, surround, 3.0, 1.5, out);
    EXPECT_EQ(probe(out, "a", "stream=codec_name,channels"), "aac,2\n");
    EXPECT_NEAR(std::stod(probe(out, "a", "stream=duration")), 1.5, 0.05);
    EXPECT_EQ(probe(out, "v", "stream=codec_name"), "h264\n");
}

TEST_F(LyricVideo, FailuresKeepFFmpegsCause) {
    const auto tone = test::makeMedia(dir_.path(), "tone.m4a", test::testTone(1));
    const auto blocker = test::makeMedia(dir_.path(), "blocker.mp4", test::testPicture(1));
    struct Case {
        const char* name;
        std::filesystem::path clip;
        std::filesystem::path to;
    };
    const Case cases[] = {
        {"no picture in the clip", tone, dir_.path() / "tone-lyrics.mp4"},
        {"the writer cannot create its file", clip_, blocker / "out.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SocialComposer::writeLyricVideo(c.clip, {}, CaptionFont::grotesk, c.to, 0, 1.0);
            ADD_FAILURE() << "no failure";
        } catch (const SocialComposerError& error) {
            // Both failures must carry FFmpeg's own error as their cause, with a non-empty
            // description.
            const std::optional<ErrorDetails> cause = causeDetails(error);
            ASSERT_TRUE(cause.has_value()) << "FFmpeg's error is lost";
            EXPECT_EQ(cause->domain, "FFmpeg");
            EXPECT_FALSE(cause->description.empty());
        }
    }
}

} // namespace
} // namespace quillmark
