/*
 * Tests FrameGrabber, which decodes pictures from a movie at given times, scales them to fit a
 * size limit and turns sideways video upright. It also tests HeldPicture, a decoded frame kept for
 * later conversion, cutting into areas or writing into an encoder picture. Most tests share one
 * 6-second 160 × 90 colour-seconds master from ColourSecondsSuite, so the colour at a picture's
 * centre tells which second it came from. The pure helpers quarterTurnsOf, rotated and
 * fittedGrabSize are tested last.
 */
#include "platform/media/FrameGrabber.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/ColourMasters.h"
#include "platform/media/FrameRotation.h"
#include "platform/media/HeldPicture.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieWriter.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark::media {
namespace {

using test::near;
using test::secondColour;

std::uint32_t pixelAt(const BgraPicture& picture, int x, int y) {
    std::uint32_t value = 0;
    // Rows are width × 4 bytes with no padding, so pixel (x, y) starts at byte (y × width + x) ×
    // 4; the four bytes are copied into one value for near to read as ARGB.
    std::memcpy(&value, picture.pixels.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4, 4);
    return value;
}

std::uint32_t centre(const BgraPicture& picture) {
    return pixelAt(picture, picture.width / 2, picture.height / 2);
}

// A 6-second 160 × 90 master spans three 2-second key-frame intervals while staying small.
class FrameGrabberTest : public test::ColourSecondsSuite<6, 160, 90> {};

TEST_F(FrameGrabberTest, EachTimeShowsThePictureOfItsSecondInAnyOrder) {
    FrameGrabber grabber(master_);
    // Ascending, across key frames, back again, at exact picture starts and
    // just before them (the picture at 0.96 s still shows second 0).
    const std::pair<double, int> times[] = {{0.0, 0}, {0.5, 0},  {0.99, 0}, {1.0, 1}, {1.5, 1},
                                            {4.2, 4}, {5.96, 5}, {2.0, 2},  {0.3, 0}, {3.999, 3}};
    for (auto [seconds, second] : times) {
        const auto picture = grabber.grab(seconds);
        ASSERT_TRUE(picture) << seconds;
        EXPECT_TRUE(near(centre(*picture), secondColour(second))) << "at " << seconds << " s";
        // The picture returned is the one on screen at the time asked for: it starts no later than
        // that time and less than one frame, 0.04 s plus slack, before it.
        EXPECT_LE(picture->seconds, seconds + 1e-6);
        EXPECT_GT(picture->seconds, seconds - 0.041) << "the picture shown at " << seconds;
    }
}

TEST_F(FrameGrabberTest, NegativeTimesGiveTheFirstPictureAndLateTimesTheLast) {
    FrameGrabber grabber(master_);
    const auto first = grabber.grab(-3);
    ASSERT_TRUE(first);
    EXPECT_TRUE(near(centre(*first), secondColour(0)));
    EXPECT_DOUBLE_EQ(first->seconds, 0);
    const auto last = grabber.grab(60);
    ASSERT_TRUE(last);
    EXPECT_TRUE(near(centre(*last), secondColour(5)));
    // The last picture starts at 5.96 s, the final 0.04-second frame of 6 seconds.
    EXPECT_NEAR(last->seconds, 5.96, 1e-3);
    // The decoder is at its end; a time before it still decodes.
    const auto again = grabber.grab(1.5);
    ASSERT_TRUE(again);
    EXPECT_TRUE(near(centre(*again), secondColour(1)));
}

TEST_F(FrameGrabberTest, PicturesKeepTheirAspectWithinTheLimitAndAreNeverEnlarged) {
    FrameGrabber grabber(master_, {.maxWidth = 80, .maxHeight = 80});
    auto picture = grabber.grab(2.5);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 80);
    // 160 × 90 fitted into 80 × 80 is limited by width: a scale of 0.5 gives 80 × 45.
    EXPECT_EQ(picture->height, 45);
    EXPECT_EQ(picture->pixels.size(), 80u * 45 * 4);
    EXPECT_TRUE(near(centre(*picture), secondColour(2)));
    // The same picture again at full size is served without decoding.
    picture = grabber.grab(picture->seconds, 0, 0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 160);
    EXPECT_EQ(picture->height, 90);
    EXPECT_TRUE(near(centre(*picture), secondColour(2)));

    // A limit larger than the movie leaves the picture at its own size rather than enlarging it.
    FrameGrabber large(master_, {.maxWidth = 1000, .maxHeight = 1000});
    picture = large.grab(0.5);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 160);
    EXPECT_EQ(picture->height, 90);
}

TEST_F(FrameGrabberTest, AtOrAfterTakesTheFirstPictureFromTheTime) {
    FrameGrabber grabber(master_);
    // 0.97 lies inside the picture that began at 0.96, so at-or-after returns the next one, at
    // 1.0.
    auto picture = grabber.grabAtOrAfter(0.97);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->seconds, 1.0, 1e-6);
    EXPECT_TRUE(near(centre(*picture), secondColour(1)));
    // There is no picture after 100 s, so the last picture is expected rather than nothing.
    picture = grabber.grabAtOrAfter(100);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(near(centre(*picture), secondColour(5)));
}

TEST_F(FrameGrabberTest, HeldPicturesConvertLaterOnOtherThreads) {
    FrameGrabber grabber(master_, {.maxWidth = 80, .maxHeight = 80});
    std::vector<std::pair<HeldPicture, int>> held;
    for (auto [seconds, second] :
         {std::pair{0.5, 0}, std::pair{1.5, 1}, std::pair{2.5, 2}, std::pair{4.5, 4}}) {
        auto picture = grabber.hold(seconds);
        ASSERT_TRUE(picture) << seconds;
        EXPECT_LE(picture->seconds(), seconds + 1e-6);
        held.emplace_back(std::move(*picture), second);
    }
    // The decoder has moved on (and back) since; every held picture still
    // shows its own second, at the grabber's size or at full size.
    ASSERT_TRUE(grabber.grab(0.2));
    std::vector<std::thread> threads;
    std::atomic<int> right{0};
    for (const auto& [picture, second] : held)
        threads.emplace_back([&, second = second] {
            const BgraPicture small = picture.picture();
            const BgraPicture full = picture.picture(0, 0);
            if (small.width == 80 && small.height == 45 && full.width == 160 && full.height == 90 &&
                near(centre(small), secondColour(second)) && near(centre(full), secondColour(second)))
                right += 1;
        });
    for (auto& thread : threads)
        thread.join();
    // All four held pictures must convert correctly while running in parallel.
    EXPECT_EQ(right, 4);
}

TEST(FrameGrabber, TurnsSidewaysPicturesUpright) {
    QM_REQUIRE_FFMPEG();
    test::TempDir folder;
    const auto master = test::sidewaysMaster(folder.path());
    ASSERT_FALSE(master.empty());
    // Display size is taken after the turn, so the stored 160 × 90 fits the 45 × 80 limit at half
    // scale.
    FrameGrabber grabber(master, {.maxWidth = 45, .maxHeight = 80});
    EXPECT_EQ(grabber.displayWidth(), 90);
    EXPECT_EQ(grabber.displayHeight(), 160);
    const auto picture = grabber.grab(1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 45);
    EXPECT_EQ(picture->height, 80);
    // As the ffmpeg command shows it: a quarter turn counter-clockwise.
    EXPECT_TRUE(near(pixelAt(*picture, 22, 10), {0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(*picture, 22, 70), {255, 0, 0})) << "the left half turns to the bottom";
}

TEST(HeldPicture, AreasAreCutFromTheUprightPictureOnEvenPixels) {
    QM_REQUIRE_FFMPEG();
    test::TempDir folder;
    // Red on the left half, blue on the right.
    const auto halves = test::makeMedia(
        folder.path(), "halves.mp4",
        {"-f", "lavfi", "-i", "color=c=blue:s=160x90:r=25:d=1,drawbox=x=0:y=0:w=80:h=90:color=red:t=fill",
         "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    FrameGrabber grabber(halves);
    const auto held = grabber.hold(0.5);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->width(), 160);
    EXPECT_EQ(held->height(), 90);
    // Areas are given as x, y, width, height; x 84 lies in the blue right half.
    const BgraPicture right = held->region({84, 10, 60, 40});
    EXPECT_EQ(right.width, 60);
    EXPECT_EQ(right.height, 40);
    EXPECT_TRUE(near(pixelAt(right, 0, 0), {0, 0, 255}));
    // An odd left edge moves to the even pixel before it; the size is kept,
    // and an area running past the picture is clipped.
    const BgraPicture edge = held->region({71, 0, 20, 200});
    EXPECT_EQ(edge.width, 20);
    EXPECT_EQ(edge.height, 90);
    // Column 2 of the area is x 72, left of the red-blue boundary at x 80.
    EXPECT_TRUE(near(pixelAt(edge, 2, 45), {255, 0, 0})) << "x 72";
    EXPECT_TRUE(near(pixelAt(edge, 17, 45), {0, 0, 255})) << "x 87";
    EXPECT_TRUE(near(pixelAt(edge, 19, 45), {0, 0, 255}))
        << "rows narrower than the scaler's blocks end in full";
    // An area starting at x 160 lies wholly outside a 160-wide picture, and that is an error
    // rather than an empty result.
    EXPECT_THROW(held->region({160, 0, 10, 10}), MediaError);

    // Stored sideways: areas are of the upright picture, blue on top, red below.
    const auto sideways = test::sidewaysMaster(folder.path());
    FrameGrabber turned(sideways);
    const auto upright = turned.hold(1);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->width(), 90);
    EXPECT_EQ(upright->height(), 160);
    // Upright, the sideways master is 90 × 160 with blue on top and red below, so rows 4–43 are
    // blue and rows 110–149 are red.
    const BgraPicture top = upright->region({10, 4, 70, 40});
    EXPECT_EQ(top.width, 70);
    EXPECT_EQ(top.height, 40);
    EXPECT_TRUE(near(pixelAt(top, 35, 20), {0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(upright->region({10, 110, 70, 40}), 35, 20), {255, 0, 0}));

    // Straight into an encoder picture: the red area fills all of it.
    MovieWriter writer(folder.path() / "out.mp4", MovieFileType::mp4);
    H264Settings settings;
    settings.width = 64;
    settings.height = 64;
    settings.bitRate = 1000000;
    const int track = writer.addH264(settings);
    for (const auto* picture : {&*held, &*upright}) {
        PictureBuffer target = writer.makePicture(track);
        // Each area chosen lies in red only: x 0–69 of the halves picture, and y 90–159 of the
        // upright one.
        const PictureArea red = picture == &*held ? PictureArea{0, 0, 70, 90} : PictureArea{0, 90, 90, 70};
        // The red area is scaled into the whole 64 × 64 encoder picture, so corners and middle
        // alike should carry red's luma.
        picture->fillEncoderPicture(target, 64, 64, red);
        // The tolerance of 8 allows for scaling, colour conversion and rounding.
        for (const auto& [x, y] : {std::pair{0, 0}, {63, 63}, {32, 10}})
            EXPECT_NEAR(target.luma()[y * target.lumaStride() + x], 81, 8)
                << "red's luma at " << x << "," << y;
    }
}

TEST(FrameGrabber, FilesWithoutPicturesFailToOpen) {
    QM_REQUIRE_FFMPEG();
    test::TempDir folder;
    const auto tone = test::makeMedia(folder.path(), "tone.m4a", test::testTone(1));
    // An audio-only file and a missing file both fail in the constructor.
    EXPECT_THROW(FrameGrabber{tone}, MediaError);
    EXPECT_THROW(FrameGrabber{folder.path() / "missing.mp4"}, MediaError);
}

TEST(FrameRotation, QuarterTurnsFollowTheMatrixAngle) {
    // Angles are those of the display matrix: -90 is one quarter turn, +90 is three, and both +180
    // and -180 are two.
    EXPECT_EQ(quarterTurnsOf(0), QuarterTurns::none);
    EXPECT_EQ(quarterTurnsOf(-90), QuarterTurns::one);
    EXPECT_EQ(quarterTurnsOf(90), QuarterTurns::three);
    EXPECT_EQ(quarterTurnsOf(180), QuarterTurns::two);
    EXPECT_EQ(quarterTurnsOf(-180), QuarterTurns::two);
    // -88 goes to the nearest quarter turn, which is one, and NaN falls back to none.
    EXPECT_EQ(quarterTurnsOf(-88), QuarterTurns::one);
    EXPECT_EQ(quarterTurnsOf(0.0 / 0.0), QuarterTurns::none);

    // A 2 × 1 picture [A B] turned once is the column [A; B], twice [B A].
    BgraPicture row{0, 2, 1, {1, 1, 1, 1, 2, 2, 2, 2}};
    const BgraPicture once = rotated(row, QuarterTurns::one);
    EXPECT_EQ(once.width, 1);
    EXPECT_EQ(once.height, 2);
    // The column [A; B] has the same bytes as the row, so only width and height show the turn.
    EXPECT_EQ(once.pixels, (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(rotated(row, QuarterTurns::two).pixels, (std::vector<std::uint8_t>{2, 2, 2, 2, 1, 1, 1, 1}));
    // Three turns give the column [B; A], whose bytes match the row [B A] that two turns give.
    EXPECT_EQ(rotated(row, QuarterTurns::three).pixels, (std::vector<std::uint8_t>{2, 2, 2, 2, 1, 1, 1, 1}));
}

TEST(FittedGrabSize, FitsInsideTheBoxKeepingTheAspect) {
    EXPECT_EQ(fittedGrabSize(1920, 1080, 640, 640), (GrabSize{640, 360}));
    // The height limits this portrait: 1080 × 1920 scaled by 640/1920 gives 360 × 640.
    EXPECT_EQ(fittedGrabSize(1080, 1920, 640, 640), (GrabSize{360, 640}));
    // A picture already inside the box is not enlarged.
    EXPECT_EQ(fittedGrabSize(320, 240, 640, 640), (GrabSize{320, 240}));
    // A box of zero by zero leaves the size unchanged.
    EXPECT_EQ(fittedGrabSize(1920, 1080, 0, 0), (GrabSize{1920, 1080}));
    EXPECT_EQ(fittedGrabSize(1920, 1080, 2, 1000), (GrabSize{1920, 1080})) << "a side of 2 sets no limit";
    // 4000 × 1 scaled to a width of 160 gives a height of 0.04, which is kept at 1 so the picture
    // still has a row.
    EXPECT_EQ(fittedGrabSize(4000, 1, 160, 160), (GrabSize{160, 1}));
}

} // namespace
} // namespace quillmark::media
