// The controller on the desktop's media player with real files made by
// ffmpeg.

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

TEST_F(ClipPlayerMediaTest, PlaysTheRangeOfAnH264FileAndLoopsIt) {
    const auto clip =
        test::makeMedia(temp.home(), "clip.mp4",
                        test::args({test::testPicture(3), {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    ClipPlayerController controller;
    PlayerLayerView view(controller, true, true);
    view.resize(90, 160);
    view.show();
    controller.load(clip, 1.0, 0.5);
    controller.togglePlayback();

    // Playing past the end of the range comes back to its start, again and again.
    int wraps = 0;
    double last = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double position = controller.player().positionSeconds();
        if (position + 0.2 < last)
            ++wraps;
        last = position;
    });
    watch.start(20);
    ASSERT_TRUE(test::runEventsUntil([&] { return wraps >= 2 && !view.currentFrame().isNull(); },
                                     std::chrono::seconds(20)));
    EXPECT_GE(controller.player().positionSeconds(), 0.9);
    EXPECT_TRUE(controller.isPlaying());
}

} // namespace
} // namespace quillmark
