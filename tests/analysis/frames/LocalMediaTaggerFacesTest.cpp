/*
 * Tests LocalMediaTagger's face helpers: crop rectangles from normalized face boxes, face crops,
 * print distance and person matching, downscaling, still loading and frame grabs from video.
 * Prints are built from float vectors with vision::printFromValues, and lastMatchingStep finds the
 * largest uniform step still within matchThreshold, so the matching tests follow the threshold
 * instead of fixing it. Media-based tests need ffmpeg, and the landmark check needs the dlib
 * model, otherwise they skip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QImageWriter>

#include "analysis/frames/LocalMediaTagger.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using LocalMediaTagger::FacePrint;

// A print at a known distance from `origin()`: `count` values of k / 255.
constexpr int printLength = 64;
FacePrint origin() {
    return vision::printFromValues(std::vector<float>(printLength, 0.0f));
}
// Every value is k / 255, so the distance from origin() grows with k.
FacePrint printWithStep(int k) {
    std::vector<float> values(printLength, 0.0f);
    for (int i = 0; i < printLength; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<float>(k) / 255.0f;
    return vision::printFromValues(values);
}
// The largest step still within the match threshold of the origin.
int lastMatchingStep() {
    // Steps up while step k + 1 still matches, stopping at 255; the distance is dereferenced
    // because prints of equal length always give one here.
    int k = 0;
    while (k < 255 && *LocalMediaTagger::printDistance(origin(), printWithStep(k + 1)) <=
                          LocalMediaTagger::matchThreshold)
        ++k;
    return k;
}

NamedPerson person(FacePrint print) {
    NamedPerson named;
    named.printData = std::move(print);
    return named;
}

TEST(LocalMediaTaggerFacesTest, CropPadsByTheShorterSideAndRoundsOutward) {
    // 0.2 × 0.1 on 1000 × 500: pad 0.018, so 236 × 68 pixels.
    const QRect crop = LocalMediaTagger::faceCropRect(1000, 500, {0.4, 0.4, 0.2, 0.1});
    EXPECT_EQ(crop, QRect(382, 241, 236, 68));
    // A fractional edge widens the crop to whole pixels.
    EXPECT_EQ(LocalMediaTagger::faceCropRect(1000, 500, {0.4005, 0.4, 0.2, 0.1}).width(), 237);
}

TEST(LocalMediaTaggerFacesTest, CropAtTheBorderIsClippedNotShifted) {
    // Box at x 0 and y 0.8 with height 0.2 lies in the top-left corner; the pad of 0.036 pushes it
    // past both edges.
    const QRect crop = LocalMediaTagger::faceCropRect(1000, 500, {0.0, 0.8, 0.2, 0.2});
    EXPECT_EQ(crop.left(), 0);
    EXPECT_EQ(crop.top(), 0);
    // Unclipped the crop would be 272 × 136 from (−36, −18).
    EXPECT_EQ(crop.width(), 236);
    EXPECT_EQ(crop.height(), 118);
}

TEST(LocalMediaTaggerFacesTest, CropOfEightPixelsOrLessIsNone) {
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    // 0.06 of 100 pixels padded spans 48.92 to 57.08: 10 whole pixels.
    EXPECT_TRUE(LocalMediaTagger::cropFace(picture, {0.5, 0.5, 0.06, 0.06}));
    // 0.05 spans 49.1 to 55.9: 7 whole pixels.
    EXPECT_FALSE(LocalMediaTagger::cropFace(picture, {0.5, 0.5, 0.05, 0.05}));
    // A face found but too small to crop is left out of the detected faces.
    vision::FaceObservation tiny;
    tiny.boundingBox = {0.5, 0.5, 0.05, 0.05};
    // detectFaces given an observation that is too small to crop drops it.
    EXPECT_TRUE(LocalMediaTagger::detectFaces(picture, {tiny}).empty());
    // 20 px padded by 3.6 spans 16.4 to 43.6, which widens to 16–44: 28 pixels.
    const auto crop = LocalMediaTagger::cropFace(picture, {0.4, 0.4, 0.2, 0.2});
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->size(), QSize(28, 28));
}

TEST(LocalMediaTaggerFacesTest, MatchingPicksTheNearestPersonWithinTheThreshold) {
    const int k = lastMatchingStep();
    // The threshold must fall strictly inside the range of steps for the within/beyond pair to
    // exist.
    ASSERT_GT(k, 0);
    ASSERT_LT(k, 255);
    const FacePrint within = printWithStep(k);
    const FacePrint beyond = printWithStep(k + 1);
    EXPECT_TRUE(LocalMediaTagger::isSamePerson(origin(), within));
    EXPECT_FALSE(LocalMediaTagger::isSamePerson(origin(), beyond));
    EXPECT_TRUE(LocalMediaTagger::isSamePerson(origin(), origin()));
    EXPECT_FLOAT_EQ(*LocalMediaTagger::printDistance(origin(), origin()), 0.0f);

    EXPECT_FALSE(LocalMediaTagger::matchPeople(origin(), {}));
    const NamedPerson far = person(beyond);
    const NamedPerson first = person(printWithStep(k / 2));
    const NamedPerson second = person(printWithStep(k / 2));
    const NamedPerson nearer = person(printWithStep(k / 4));
    EXPECT_FALSE(LocalMediaTagger::matchPeople(origin(), {far}));
    // first and second are equally near; the earlier one in the list wins.
    EXPECT_EQ(LocalMediaTagger::matchPeople(origin(), {far, first, second}), first.id);
    EXPECT_EQ(LocalMediaTagger::matchPeople(origin(), {first, nearer, second}), nearer.id);
    const NamedPerson atTheEdge = person(within);
    // A print exactly at the last matching step still matches, so the threshold is inclusive.
    EXPECT_EQ(LocalMediaTagger::matchPeople(origin(), {far, atTheEdge}), atTheEdge.id);
}

TEST(LocalMediaTaggerFacesTest, DamagedPrintsNeverMatchAndDoNotStopTheSearch) {
    const NamedPerson empty = person({});
    // A short byte string that fails to read as a print.
    const NamedPerson damaged = person({'Q', 'M', 'F', 'P', 1, 10, 0, 1, 2});
    const NamedPerson otherVersion = [] {
        FacePrint print = origin();
        // origin with one header byte altered.
        print[4] = 99;
        return person(print);
    }();
    const NamedPerson good = person(origin());
    // The empty, damaged and altered prints are skipped without ending the search, which reaches
    // good.
    EXPECT_EQ(LocalMediaTagger::matchPeople(origin(), {empty, damaged, otherVersion, good}), good.id);
    EXPECT_FALSE(LocalMediaTagger::printDistance(origin(), damaged.printData));
    // Two empty prints are not the same person.
    EXPECT_FALSE(LocalMediaTagger::isSamePerson({}, {}));
    EXPECT_FALSE(LocalMediaTagger::matchesAny(
        origin(), {{}, damaged.printData, printWithStep(lastMatchingStep() + 1)}));
    EXPECT_TRUE(LocalMediaTagger::matchesAny(origin(), {{}, damaged.printData, origin()}));
    // Prints of different lengths do not compare.
    EXPECT_FALSE(LocalMediaTagger::printDistance(origin(), vision::printFromValues({0.0f, 0.0f})));
}

TEST(LocalMediaTaggerFacesTest, DownscaledKeepsTheAspectAndNeverEnlarges) {
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(Qt::red);
    // The longer side is cut to 1600 and the height follows: 4000 × 3000 becomes 1600 × 1200.
    EXPECT_EQ(LocalMediaTagger::downscaled(large, 1600).size(), QSize(1600, 1200));
    QImage small(800, 600, QImage::Format_RGB32);
    small.fill(Qt::red);
    // An equal cacheKey means the same image is returned unscaled: when already small enough, when
    // the limit is 0, and when the longer side equals the limit.
    EXPECT_EQ(LocalMediaTagger::downscaled(small, 1600).cacheKey(), small.cacheKey());
    EXPECT_EQ(LocalMediaTagger::downscaled(small, 0).cacheKey(), small.cacheKey());
    EXPECT_EQ(LocalMediaTagger::downscaled(small, 800).cacheKey(), small.cacheKey());
}

TEST(LocalMediaTaggerFacesTest, PictureWithoutFaces) {
    QImage plain(320, 240, QImage::Format_RGB32);
    plain.fill(QColor(90, 120, 200));
    EXPECT_TRUE(LocalMediaTagger::detectFaces(plain).empty());
    if (!vision::landmarkModelAvailable())
        GTEST_SKIP() << "the landmark model of libdlib-data is not installed";
    // A picture with no faces gives a lift of 0.0, while a null image gives no value.
    EXPECT_EQ(LocalMediaTagger::smileLift(plain), std::optional<double>(0.0));
    EXPECT_FALSE(LocalMediaTagger::smileLift(QImage()));
}

TEST(LocalMediaTaggerFacesTest, StillFiles) {
    test::TempDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const auto path = dir.path() / "still.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string())));
    test::writeTextFile(dir.path() / "broken.jpg", "not a picture");

    const auto read = LocalMediaTagger::image(path.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), QSize(40, 30));
    // An empty path, a missing file, a non-picture and a directory all give no image.
    EXPECT_FALSE(LocalMediaTagger::image(""));
    EXPECT_FALSE(LocalMediaTagger::image((dir.path() / "missing.png").string()));
    EXPECT_FALSE(LocalMediaTagger::image((dir.path() / "broken.jpg").string()));
    EXPECT_FALSE(LocalMediaTagger::image(dir.path().string()));
}

TEST(LocalMediaTaggerFacesTest, FrameGrabsAreSmallAndStartAtZero) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // Red for the first second, then blue; 1280 × 720.
    const auto movie = test::makeMedia(dir.path(), "colours.mp4",
                                       {"-f", "lavfi", "-i", "color=c=red:s=1280x720:r=25:d=1", "-f", "lavfi",
                                        "-i", "color=c=blue:s=1280x720:r=25:d=1", "-filter_complex",
                                        "[0][1]concat=n=2:v=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    // A negative time gives the first frame, halved from 1280 × 720 to 640 × 360.
    const auto atStart = LocalMediaTagger::grabFrame(movie, -3);
    ASSERT_TRUE(atStart);
    EXPECT_EQ(atStart->size(), QSize(640, 360));
    // The centre pixel, to keep clear of any edge artifacts.
    const QColor start = atStart->pixelColor(320, 180);
    EXPECT_GT(start.red(), 200);
    EXPECT_LT(start.blue(), 60);
    const auto later = LocalMediaTagger::grabFrame(movie, 1.5);
    ASSERT_TRUE(later);
    EXPECT_GT(later->pixelColor(320, 180).blue(), 200);

    const auto sound = test::makeMedia(dir.path(), "tone.m4a", test::testTone(1));
    // A sound-only file and a missing file both give no frame.
    EXPECT_FALSE(LocalMediaTagger::grabFrame(sound, 0));
    EXPECT_FALSE(LocalMediaTagger::grabFrame(dir.path() / "missing.mp4", 0));
}

} // namespace
} // namespace quillmark
