// The controller on the desktop's media player with real files made by
// ffmpeg.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QMediaFormat>
#include <QTimer>

#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/PlayerLayerView.h"

namespace quillmark {
namespace {

// Skips in SetUp when ffmpeg/ffprobe or the player's H.264 decoder is missing, so every test here
// can rely on both.
class ClipPlayerMediaTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        if (!test::mediaToolsAvailable())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make media fixtures";
        if (!QMediaFormat()
                 .supportedVideoCodecs(QMediaFormat::Decode)
                 .contains(QMediaFormat::VideoCodec::H264))
            GTEST_SKIP() << "the media backend has no H.264 decoder (GStreamer libav plugin missing)";
    }
};

// Makes a 3-second 1280×720, 25 fps H.264 clip. When withSound is set, it adds a 440 Hz sine
// encoded as AAC, and -shortest ends the file at the shorter input.
std::filesystem::path makeClip(const std::filesystem::path& folder, const std::string& name, bool withSound) {
    std::vector<std::string> arguments = {"-f", "lavfi", "-i", "testsrc2=duration=3:size=1280x720:rate=25"};
    if (withSound)
        arguments.insert(arguments.end(),
                         {"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a", "aac"});
    arguments.insert(arguments.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-shortest"});
    return test::makeMedia(folder, name, arguments);
}

TEST_F(ClipPlayerMediaTest, AMasterWithSoundLoadsPlaysAndShowsItsPicture) {
    const auto master = makeClip(temp.home(), "master.mp4", true);
    ClipPlayerController controller;
    PlayerLayerView view(controller, false, true);
    view.resize(320, 180);
    view.show();
    // Asks for pictures of at most 960×540, half of the clip's 1280×720.
    controller.load(master, true, QSize(960, 540));
    // The duration arrives asynchronously after loading, so the test waits for it before checking
    // it against 3 s with a 0.2 s tolerance.
    ASSERT_TRUE(test::runEventsUntil([&] { return controller.durationSeconds() > 0; }));
    EXPECT_NEAR(controller.durationSeconds(), 3.0, 0.2);
    ASSERT_TRUE(
        test::runEventsUntil([&] { return controller.transportAudio().hasAudibleTrack.has_value(); }));
    EXPECT_EQ(controller.transportAudio().hasAudibleTrack, true);

    // The test machine has no sound device. The player's GStreamer audio
    // sink (autoaudiosink) tries PulseAudio, JACK and OSS, finds none, and
    // falls back to a fake sink that still syncs to the pipeline clock, so
    // the sound goes nowhere while playback advances at its own pace.
    controller.togglePlayback();
    // Allows up to 20 s to pass 0.5 s of playback; on failure it prints the player's raw position.
    ASSERT_TRUE(
        test::runEventsUntil([&] { return controller.currentSeconds() > 0.5; }, std::chrono::seconds(20)))
        << "position " << controller.player().positionSeconds();
    EXPECT_TRUE(controller.isPlaying());
    ASSERT_TRUE(test::runEventsUntil([&] { return !view.currentFrame().isNull(); }));
    EXPECT_LE(view.currentFrame().width(), 960) << "pictures come at most at the size the load asks for";
    EXPECT_LE(view.currentFrame().height(), 540);
    EXPECT_FALSE(controller.cannotPreview());
}

TEST_F(ClipPlayerMediaTest, ALoadedMasterShowsItsFirstPictureBeforeItPlays) {
    const auto master = makeClip(temp.home(), "still.mp4", true);
    ClipPlayerController controller;
    PlayerLayerView view(controller, false, true);
    view.resize(320, 180);
    view.show();
    controller.load(master, true, QSize(960, 540));
    // No togglePlayback here: the first picture must arrive while the player is still paused.
    ASSERT_TRUE(test::runEventsUntil([&] { return !view.currentFrame().isNull(); }))
        << "a paused player should show where it stands, not an empty well";
    EXPECT_FALSE(controller.isPlaying());
    // Still at the start, within 0.05 s, since nothing has played.
    EXPECT_NEAR(controller.currentSeconds(), 0.0, 0.05);
}

TEST_F(ClipPlayerMediaTest, AMasterWithoutSoundIsKnownSilent) {
    const auto master = makeClip(temp.home(), "silent.mp4", false);
    ClipPlayerController controller;
    controller.load(master, true, QSize(960, 540));
    ASSERT_TRUE(
        test::runEventsUntil([&] { return controller.transportAudio().hasAudibleTrack.has_value(); }));
    EXPECT_EQ(controller.transportAudio().hasAudibleTrack, false);
    // A master found to be silent leaves the player muted.
    EXPECT_TRUE(controller.player().isMuted());
    controller.setTransportLevel(0.3f);
    // The transport level stays 1.0 even after a request for 0.3.
    EXPECT_EQ(controller.transportAudio().level, 1.0f) << "the level of a silent master does not move";
}

TEST_F(ClipPlayerMediaTest, ATruncatedMasterCannotBePreviewedAndSaysWhy) {
    const auto whole = makeClip(temp.home(), "whole.mp4", true);
    const auto truncated = temp.home() / "truncated.mp4";
    {
        // Copies the first half of the whole file's bytes, rounded down, into a new file; for
        // example, 1001 bytes leave 500. This keeps the start of the file but cuts it short.
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    }
    ClipPlayerController controller;
    controller.load(truncated, true, QSize(960, 540));
    // Waits up to 20 s for both the flag and a non-empty message before checking either.
    ASSERT_TRUE(test::runEventsUntil(
        [&] { return controller.cannotPreview() && !controller.failureMessage().empty(); },
        std::chrono::seconds(20)))
        << "cannot preview: " << controller.cannotPreview() << ", sentence: " << controller.failureMessage();
    EXPECT_FALSE(controller.isPlaying());
    // back() is called only after the wait above has made sure the message is not empty; the
    // message must end as a sentence with a period.
    EXPECT_EQ(controller.failureMessage().back(), '.') << controller.failureMessage();
}

TEST_F(ClipPlayerMediaTest, PlaysTheRangeOfAnH264FileAndLoopsIt) {
    const auto clip =
        test::makeMedia(temp.home(), "clip.mp4",
                        test::args({test::testPicture(3), {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    ClipPlayerController controller;
    PlayerLayerView view(controller, true, true);
    view.resize(90, 160);
    view.show();
    // The checks below expect the position to stay at or above 0.9 s, that is, no earlier than 0.1
    // s before the 1.0 passed here.
    controller.load(clip, 1.0, 0.5);
    controller.togglePlayback();

    // Playing past the end of the range comes back to its start, again and again.
    int wraps = 0;
    double last = 0;
    QTimer watch;
    // Polls every 20 ms and counts a wrap when the position falls more than 0.2 s below the
    // previous sample; for example, 1.48 followed by 1.02 is one wrap, while a small backward
    // jitter is ignored.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double position = controller.player().positionSeconds();
        if (position + 0.2 < last)
            ++wraps;
        last = position;
    });
    watch.start(20);
    // Needs two wraps and a drawn frame within 20 s; a single wrap could be a one-off seek.
    ASSERT_TRUE(test::runEventsUntil([&] { return wraps >= 2 && !view.currentFrame().isNull(); },
                                     std::chrono::seconds(20)));
    EXPECT_GE(controller.player().positionSeconds(), 0.9);
    EXPECT_TRUE(controller.isPlaying());
}

} // namespace
} // namespace quillmark
