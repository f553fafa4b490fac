#include "stills/pictures/StillCrop.h"

#include <QColorSpace>
#include <QPainter>

#include <gtest/gtest.h>

#include "platform/image/ImageResize.h"
#include "platform/vision/RealFaces.h"

namespace quillmark {
namespace {

using namespace StillPixels;

// A picture of four coloured quadrants, with black bands of `bandTop` and
// `bandBottom` rows above and below.
QImage quadrants(int width, int height, int bandTop = 0, int bandBottom = 0) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    const int top = bandTop, inner = height - bandTop - bandBottom;
    painter.fillRect(0, top, width / 2, inner / 2, QColor(220, 40, 40));
    painter.fillRect(width / 2, top, width - width / 2, inner / 2, QColor(40, 200, 40));
    painter.fillRect(0, top + inner / 2, width / 2, inner - inner / 2, QColor(40, 40, 220));
    painter.fillRect(width / 2, top + inner / 2, width - width / 2, inner - inner / 2, QColor(230, 230, 60));
    return picture;
}

CandidateFrame frameWith(FrameCropMode mode, std::optional<FrameCropWindow> window = std::nullopt) {
    CandidateFrame frame;
    frame.cropMode = mode;
    if (window)
        frame.manualCrops[std::string(rawValue(mode))] = *window;
    return frame;
}

TEST(StillCrop, LetterboxBandsAreLeftOutAndBoxedCutsStayInside) {
    const QImage picture = quadrants(1920, 1080, 108, 108);
    const auto barFree = barFreeRect(picture);
    ASSERT_TRUE(barFree);
    EXPECT_NEAR(barFree->top(), 108, 13);
    EXPECT_NEAR(barFree->bottom(), 1080 - 108, 13);
    EXPECT_EQ(barFree->left(), 0);
    EXPECT_EQ(barFree->width(), 1920);

    const QImage automatic = crop(picture, FrameCropMode::autoCrop, std::nullopt);
    EXPECT_EQ(automatic.width(), 1920);
    EXPECT_EQ(automatic.height(), static_cast<int>(barFree->height()));

    const QRectF story = cropRect(picture, FrameCropMode::story, std::nullopt);
    EXPECT_TRUE(barFree->contains(story));
    EXPECT_DOUBLE_EQ(story.height(), barFree->height());
    EXPECT_NEAR(story.width() / story.height(), 0.5625, 1e-9);
}

TEST(StillCrop, AManualWindowCutsExactlyItsPixelsFromTheTop) {
    // A portrait picture with the window in its upper third: reading the
    // window's y from the bottom would cut the lower part instead.
    QImage picture = quadrants(1080, 1920);
    QPainter(&picture).fillRect(270, 192, 540, 384, QColor(10, 120, 250));
    const FrameCropWindow window{0.25, 0.1, 0.5, 0.2};
    const QImage cut = crop(picture, FrameCropMode::story, std::optional(window));
    ASSERT_EQ(cut.size(), QSize(540, 384));
    EXPECT_EQ(cut, picture.copy(270, 192, 540, 384));

    // Through the still's own window as the exports take it.
    const QImage exported = applyCrop(frameWith(FrameCropMode::story, window), picture);
    EXPECT_EQ(exported, cut);
}

TEST(StillCrop, CutsThatWouldBeSliversOrIgnoredWindowsFallBack) {
    const QImage picture = quadrants(1920, 1080);
    struct Case {
        const char* name;
        FrameCropMode mode;
        std::optional<FrameCropWindow> window;
        QSize expected;
    };
    const Case cases[] = {
        {"a 5 x 5 px window gives the whole picture",
         FrameCropMode::square,
         FrameCropWindow{0.5, 0.5, 5.0 / 1920, 5.0 / 1080},
         {1920, 1080}},
        {"a window 0.001 wide is ignored",
         FrameCropMode::square,
         FrameCropWindow{0.1, 0.1, 0.001, 0.5},
         {1080, 1080}},
        {"source is the whole picture", FrameCropMode::source, std::nullopt, {1920, 1080}},
        {"portrait takes the full height", FrameCropMode::portrait, std::nullopt, {864, 1080}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crop(picture, c.mode, c.window).size(), c.expected) << c.name;
}

TEST(StillCrop, AutoStillsAreExportedWholeWhileAutoCropCutsTheBars) {
    const QImage picture = quadrants(1920, 1080, 108, 108);
    EXPECT_EQ(applyCrop(frameWith(FrameCropMode::autoCrop), picture), picture);
    EXPECT_EQ(crop(picture, FrameCropMode::autoCrop, static_cast<const CandidateFrame*>(nullptr)), picture);
    EXPECT_LT(crop(picture, FrameCropMode::autoCrop, std::optional<FrameCropWindow>()).height(), 1080);
    // An aspect of 0 gives the content rectangle's cut.
    EXPECT_EQ(autoCrop(picture, 0).width(), 1920);
    EXPECT_LT(autoCrop(picture, 0).height(), 1080);
    EXPECT_EQ(autoCrop(picture, 1.0).size(),
              QSize(autoCrop(picture, 0).height(), autoCrop(picture, 0).height()));
    // The subject found once cuts every aspect as a search of its own would.
    const PictureSubject subject = pictureSubject(picture);
    for (double aspect : {0.0, 1.0, 0.8, 9.0 / 16, 16.0 / 9})
        EXPECT_EQ(autoCrop(picture, aspect, subject), autoCrop(picture, aspect)) << aspect;
}

TEST(StillCrop, CropsResizedInPlaceMatchCuttingFirst) {
    QImage tagged = quadrants(1920, 1080, 108, 108);
    tagged.setColorSpace(QColorSpace::DisplayP3);
    const QImage pictures[] = {tagged, quadrants(640, 360).convertToFormat(QImage::Format_RGB888),
                               quadrants(320, 180).convertToFormat(QImage::Format_Indexed8),
                               quadrants(320, 180).convertToFormat(QImage::Format_Mono)};
    const QSize sizes[] = {{1080, 1080}, {1080, 1350}, {1080, 1920}, {120, 150}, {864, 864}};
    for (const QImage& picture : pictures) {
        const PictureSubject subject = pictureSubject(picture);
        for (const QSize size : sizes) {
            const double aspect = double(size.width()) / size.height();
            const QImage expected =
                image::resizedImage(autoCrop(picture, aspect, subject), size.width(), size.height());
            QImage source = picture.copy();
            const QImage result = autoCropResized(source, aspect, subject, size.width(), size.height());
            // The result owns its pixels: the picture may change or go afterwards.
            source.fill(Qt::white);
            source = QImage();
            EXPECT_EQ(result, expected) << picture.format() << " " << size.width() << "x" << size.height();
            EXPECT_EQ(result.colorSpace(), expected.colorSpace());
        }
    }
}

TEST(StillCrop, DarkOrFlatPicturesShowNoBars) {
    QImage black(1920, 1080, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_FALSE(barFreeRect(black));
    EXPECT_EQ(cropRect(black, FrameCropMode::square, std::nullopt), QRectF(420, 0, 1080, 1080));

    // 1600 x 80 renders to 8 rows: too flat for the scan, bands or not.
    EXPECT_EQ(darkLineProfile(quadrants(1600, 80, 10, 10)).rows, 8);
    EXPECT_FALSE(barFreeRect(quadrants(1600, 80, 10, 10)));
    EXPECT_EQ(darkLineProfile(black).rows, 90);
}

TEST(StillCrop, NormalizedRectanglesFollowTheSameRules) {
    const QImage picture = quadrants(1920, 1080);
    EXPECT_EQ(normalizedCropRect(QImage(), FrameCropMode::square, std::nullopt, std::nullopt),
              QRectF(0, 0, 1, 1));
    EXPECT_EQ(normalizedCropRect(picture, FrameCropMode::source, std::nullopt, std::nullopt),
              QRectF(0, 0, 1, 1));
    // Faces passed in are used as they are: a face at the left edge.
    const std::vector<QRectF> faces{{0, 400, 100, 120}};
    const QRectF square = normalizedCropRect(picture, FrameCropMode::square, faces, std::nullopt);
    EXPECT_DOUBLE_EQ(square.x(), 0);
    EXPECT_DOUBLE_EQ(square.width(), 1080.0 / 1920);
    const FrameCropWindow window{0.1, 0.2, 0.3, 0.4};
    const QRectF manual = normalizedCropRect(picture, FrameCropMode::square, faces, window);
    EXPECT_NEAR(manual.x(), 0.1, 1e-9);
    EXPECT_NEAR(manual.y(), 0.2, 1e-9);
}

TEST(StillCrop, RealFacesGiveAFaceBoxAndATighterFeatureBoxThatCropsCentreOn) {
    const auto face = test::realFace("smiling-man");
    if (!face)
        GTEST_SKIP() << test::realFacesMissing;
    const std::vector<QRectF> regions = faceRegions(*face);
    ASSERT_EQ(regions.size(), 2u);
    // The feature box is narrower than the face box and centred in it; it
    // reaches down to the chin, which the detector's box may leave out.
    EXPECT_LT(regions[1].width(), regions[0].width());
    EXPECT_TRUE(regions[0].contains(regions[1].center()));
    EXPECT_GT(regions[1].bottom(), regions[0].center().y());

    // The face placed at the right of a wide grey canvas: the square cut
    // follows it there.
    QImage canvas(3 * face->width(), face->height(), QImage::Format_RGB32);
    canvas.fill(QColor(128, 128, 128));
    QPainter(&canvas).drawImage(2 * face->width(), 0, *face);
    const QRectF square = cropRect(canvas, FrameCropMode::square, std::nullopt);
    for (const QRectF& region : faceRegions(canvas))
        EXPECT_TRUE(square.contains(region));
    EXPECT_GT(square.left(), 0);
}

} // namespace
} // namespace quillmark
