/*
 * Checks that laying a caption straight onto an encoder picture matches compositing it onto the
 * RGB frame first and then converting. It also checks how encoderCaption clips an overlay to the
 * frame and to even pixel bounds. The first test fills three pictures from one frame: one gets the
 * caption laid on, one is filled from a composited copy, and one stays untouched as a baseline.
 * largestDifference compares the pictures sample by sample.
 */
#include "social/EncoderCaption.h"

#include <cstdlib>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/media/MovieWriter.h"
#include "social/ComposerFrameWriter.h"
#include "social/SocialVersionWriter.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using namespace SocialComposer;

// The largest difference between two pictures' samples, luma and chroma.
int largestDifference(const media::PictureBuffer& a, const media::PictureBuffer& b) {
    // Reads both pictures with a's width and height. Chroma is read as height / 2 rows of width
    // samples each, with each picture's own strides.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest,
                               std::abs(a.luma()[y * a.lumaStride() + x] - b.luma()[y * b.lumaStride() + x]));
    for (int y = 0; y < a.height() / 2; ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, std::abs(a.chroma()[y * a.chromaStride() + x] -
                                                 b.chroma()[y * b.chromaStride() + x]));
    return largest;
}

TEST(EncoderCaption, LayingOnTheEncoderPictureMatchesDrawingBeforeConverting) {
    test::TempDir dir;
    FrameWriter writer(dir.path() / "frames.mp4", kOutputWidth, kOutputHeight);
    QImage frame(kOutputWidth, kOutputHeight, QImage::Format_RGB32);
    frame.fill(QColor(40, 120, 200));
    for (const CaptionStyle style : {CaptionStyle::clean, CaptionStyle::block, CaptionStyle::whisper}) {
        const CaptionOverlay overlay = captionOverlay("Every light in the city", style, CaptionFont::grotesk,
                                                      kOutputWidth, kOutputHeight);
        ASSERT_FALSE(overlay.image.isNull());
        media::PictureBuffer laid = writer.blankPicture();
        writer.fill(laid, frame);
        media::PictureBuffer untouched = writer.blankPicture();
        writer.fill(untouched, frame);
        // Only the laid picture gets the caption, so comparing it with the untouched one shows the
        // caption really changed samples.
        layCaption(laid, encoderCaption(overlay, kOutputWidth, kOutputHeight));

        QImage drawn = frame.copy();
        composite(drawn, overlay);
        media::PictureBuffer converted = writer.blankPicture();
        writer.fill(converted, drawn);
        // A difference of up to 3 allows for rounding between the two paths, across all three
        // caption styles.
        EXPECT_LE(largestDifference(laid, converted), 3) << static_cast<int>(style);
        EXPECT_GT(largestDifference(laid, untouched), 50) << "the caption shows";
    }
}

TEST(EncoderCaption, NothingOnTheFrameLeavesThePictureAsItIs) {
    // An empty overlay, or one placed wholly right of the frame, gives a zero-width caption that
    // lays nothing.
    EXPECT_EQ(encoderCaption({}, kOutputWidth, kOutputHeight).width, 0);
    CaptionOverlay outside{QImage(40, 40, QImage::Format_ARGB32_Premultiplied), QPoint(kOutputWidth, 0)};
    outside.image.fill(Qt::white);
    EXPECT_EQ(encoderCaption(outside, kOutputWidth, kOutputHeight).width, 0);

    // An overlay at odd pixels, partly off the frame, covers even ones inside it.
    CaptionOverlay edge{QImage(41, 41, QImage::Format_ARGB32_Premultiplied), QPoint(kOutputWidth - 21, 11)};
    edge.image.fill(Qt::white);
    // The overlay spans x from kOutputWidth − 21 to kOutputWidth + 19 and y from 11 to 51. Widened
    // out to even bounds and clipped at the right edge, it becomes x from kOutputWidth − 22 with
    // width 22, and y from 10 with height 42.
    const EncoderCaption caption = encoderCaption(edge, kOutputWidth, kOutputHeight);
    EXPECT_EQ(caption.x, kOutputWidth - 22);
    EXPECT_EQ(caption.y, 10);
    EXPECT_EQ(caption.width, 22);
    EXPECT_EQ(caption.height, 42);
    // lumaKeep is read row by row with a stride of width. 255 keeps the picture and 0 lets the
    // caption cover it. Index width + 1 is row 1, column 1, the overlay's first pixel.
    EXPECT_EQ(caption.lumaKeep.front(), 255) << "the even pixel left of the overlay is kept";
    EXPECT_EQ(caption.lumaKeep[static_cast<std::size_t>(caption.width) + 1], 0) << "white covers";
}

} // namespace
} // namespace quillmark
