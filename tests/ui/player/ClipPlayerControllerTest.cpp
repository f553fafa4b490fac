#include <gtest/gtest.h>

#include <QAudioOutput>
#include <QMediaFormat>
#include <QMediaPlayer>

#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/PlayerLayerView.h"

namespace quillmark {
namespace {

class ClipPlayerControllerTest : public test::TempHomeTest {};

TEST_F(ClipPlayerControllerTest, TheLoopStartsAtZeroOrLaterAndLastsAQuarterSecondOrMore) {
    ClipPlayerController controller;
    controller.load("/no/such/clip.mp4", -3, 0);
    EXPECT_EQ(controller.loopStartSeconds(), 0);
    EXPECT_EQ(controller.loopEndSeconds(), 0.25);
    EXPECT_FALSE(controller.isPlaying) << "loading does not play";

    controller.isMuted = true;
    controller.applyVolume();
    EXPECT_TRUE(controller.player().audioOutput()->isMuted());
    controller.isMuted = false;
    controller.clipVolume = 0.5;
    controller.applyVolume();
    EXPECT_FALSE(controller.player().audioOutput()->isMuted());
    EXPECT_FLOAT_EQ(controller.player().audioOutput()->volume(), 0.5f);
}

TEST_F(ClipPlayerControllerTest, PlaysTheStretchOfAnH264FileAndLoopsIt) {
    QM_REQUIRE_FFMPEG();
    if (!QMediaFormat().supportedVideoCodecs(QMediaFormat::Decode).contains(QMediaFormat::VideoCodec::H264))
        GTEST_SKIP() << "the media backend has no H.264 decoder (GStreamer libav plugin missing)";
    const auto clip =
        test::makeMedia(temp.home(), "clip.mp4",
                        test::args({test::testPicture(3), {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    ClipPlayerController controller;
    PlayerLayerView view(controller.player(), true, true);
    view.resize(90, 160);
    view.show();
    controller.load(clip, 1.0, 0.5);
    controller.player().play();

    // Playing past the end of the stretch comes back to its start, again and again.
    int wraps = 0;
    qint64 last = 0;
    QObject::connect(&controller.player(), &QMediaPlayer::positionChanged, [&](qint64 position) {
        if (position + 200 < last)
            ++wraps;
        last = position;
    });
    ASSERT_TRUE(test::runEventsUntil([&] { return wraps >= 2 && !view.currentFrame().isNull(); },
                                     std::chrono::seconds(20)))
        << "player error: " << controller.player().errorString().toStdString();
    EXPECT_GE(controller.player().position(), 900);
}

} // namespace
} // namespace quillmark
