/*
 * Tests frame grabbing from the master supplied by ColourSecondsSuite<4, 320, 180>, judging each
 * picture by its centre pixel against secondColour. grabFrame scales a frame to fit within the
 * width and height given, readFrame takes the picture at or just after a time, and generatorFrame
 * returns the picture together with its own time. A sideways master checks that rotation is
 * applied.
 */
#include "stills/pictures/StillFrames.h"

#include <gtest/gtest.h>

#include "platform/media/ColourMasters.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using namespace StillPixels;
using test::near;
using test::secondColour;

QRgb centre(const QImage& image) {
    return image.pixel(image.width() / 2, image.height() / 2);
}

class StillFramesTest : public test::ColourSecondsSuite<4, 320, 180> {};

TEST_F(StillFramesTest, GrabsTheSecondAskedForWithinTheSizeGiven) {
    // The 320 x 180 frame fits a 160 x 160 box at 160 x 90, keeping its aspect.
    const auto picture = grabFrame(master_, 2.5, 160, 160);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(160, 90));
    EXPECT_TRUE(near(centre(*picture), secondColour(2)));
}

TEST_F(StillFramesTest, SmallOrMissingLimitsGrabAtFullSize) {
    // A 0 x 0 limit, or one with a 2 px side, both give the full 320 x 180 frame.
    for (auto [width, height] : {std::pair{0.0, 0.0}, std::pair{2.0, 1000.0}}) {
        const auto picture = grabFrame(master_, 1.2, width, height);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), QSize(320, 180)) << width << "x" << height;
        EXPECT_TRUE(near(centre(*picture), secondColour(1)));
    }
}

TEST_F(StillFramesTest, NegativeTimesGrabTheFirstPictureAndLateTimesTheLast) {
    // -5 s gives the first colour, and 30 s, well past the clip, gives the last.
    const auto first = grabFrame(master_, -5);
    ASSERT_TRUE(first);
    EXPECT_TRUE(near(centre(*first), secondColour(0)));
    const auto last = readFrame(master_, 30);
    ASSERT_TRUE(last);
    EXPECT_TRUE(near(centre(*last), secondColour(3)));
}

TEST_F(StillFramesTest, ReadFrameTakesThePictureAtOrJustAfterTheTime) {
    // At 1.98 s the earlier frame at 1.96 is passed over for the one that shows second 2.
    const auto picture = readFrame(master_, 1.98);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(near(centre(*picture), secondColour(2))) << "the picture at 1.96 s starts too early";
}

TEST_F(StillFramesTest, GeneratorFrameGivesThePictureAndItsTime) {
    // The time returned is the picture's own, 3.08 s, not the 3.1 s asked for. A missing file
    // throws here instead of returning nothing.
    const auto [picture, seconds] = generatorFrame(master_, 3.1);
    EXPECT_TRUE(near(centre(picture), secondColour(3)));
    EXPECT_NEAR(seconds, 3.08, 1e-3);
    EXPECT_ANY_THROW(generatorFrame(folder_->path() / "missing.mp4", 1));
}

TEST_F(StillFramesTest, FilesWithoutPicturesGiveNothing) {
    // An audio-only file and a missing file both give an empty result from grabFrame and
    // readFrame.
    const auto tone = test::makeMedia(folder_->path(), "tone.m4a", test::testTone(1));
    EXPECT_FALSE(grabFrame(tone, 0.5));
    EXPECT_FALSE(readFrame(tone, 0.5));
    EXPECT_FALSE(grabFrame(folder_->path() / "missing.mp4", 0.5));
}

TEST(StillFrames, SidewaysMastersComeOutUpright) {
    QM_REQUIRE_FFMPEG();
    test::TempDir folder;
    const auto master = test::sidewaysMaster(folder.path());
    ASSERT_FALSE(master.empty());
    // The 640 x 640 box gives 90 x 160, so the picture comes out portrait, with blue near the top
    // and red near the bottom.
    const auto picture = grabFrame(master, 1, 640, 640);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(90, 160));
    EXPECT_TRUE(near(picture->pixel(45, 20), {0, 0, 255}));
    EXPECT_TRUE(near(picture->pixel(45, 140), {255, 0, 0}));
}

} // namespace
} // namespace quillmark
