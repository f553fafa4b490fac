/*
 * Tests turning a decoded BGRA picture into a QImage and the two resize functions, checking that a
 * flat colour keeps its exact value at any new size.
 */
#include <gtest/gtest.h>

#include "platform/image/BgraImage.h"
#include "platform/image/ImageResize.h"

namespace quillmark::image {
namespace {

TEST(BgraImage, TakesOverTheDecodedBytesInTheirOrder) {
    // As used here: a time, width 2, height 1, then 8 bytes holding two pixels in B, G, R, A
    // order.
    media::BgraPicture picture{1.5, 2, 1, {10, 20, 30, 255, 40, 50, 60, 255}}; // B, G, R, A
    const QImage image = imageFromBgra(std::move(picture));
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(30, 20, 10));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(60, 50, 40));
    // A 4 × 4 picture needs 64 bytes; with only 3 the result is a null image.
    EXPECT_TRUE(imageFromBgra(media::BgraPicture{0, 4, 4, {1, 2, 3}}).isNull()) << "too few bytes";
}

TEST(ImageResize, StretchesWithoutShiftingColour) {
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    for (const QImage& result : {resizedImage(picture, 3, 7), lanczosResized(picture, 25, 4)}) {
        // The centre of a flat fill must keep the original colour exactly, so any filter overshoot
        // or rounding shift would show here.
        EXPECT_EQ(result.pixelColor(result.width() / 2, result.height() / 2), QColor(200, 100, 50));
    }
    EXPECT_EQ(resizedImage(picture, 3, 7).size(), QSize(3, 7));
    EXPECT_EQ(lanczosResized(picture, 25, 4).size(), QSize(25, 4));
    EXPECT_TRUE(resizedImage(QImage(), 5, 5).isNull());
}

} // namespace
} // namespace quillmark::image
