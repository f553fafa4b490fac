/*
 * Checks the colour tagging helpers. sampleColors shrinks a picture to at most the given width
 * without enlarging it, and returns unpremultiplied colours while skipping nearly clear pixels.
 * toneMetrics reduces those samples to brightness, warmth and contrast in 0…1, and colorNames
 * names the colours with the largest share. merge lower-cases, trims and de-duplicates tags from
 * several lists in the order they first appear.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "analysis/frames/SceneColorTags.h"

namespace quillmark {
namespace {

QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// The pixel at alpha 128 must come back at its full colour, so samples are divided by alpha; the
// one at alpha 38 is skipped, so the cutoff lies between 0.149 and 0.502.
TEST(SceneColorTagsTest, SamplesAreUnpremultipliedAndSkipNearlyClearPixels) {
    QImage image(2, 1, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    image.setPixelColor(1, 0, QColor(255, 255, 255, 38)); // 0.149 opaque
    const auto samples = ColorTags::sampleColors(image, 40);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0].red, 200 / 255.0, 0.01);
    EXPECT_NEAR(samples[0].green, 100 / 255.0, 0.01);
    EXPECT_NEAR(samples[0].blue, 50 / 255.0, 0.01);
}

TEST(SceneColorTagsTest, RasterIsNeverEnlarged) {
    // 400 × 100 shrinks to 40 × 10 = 400 samples, while 20 × 10 keeps its 200 pixels rather than
    // being enlarged to width 40.
    EXPECT_EQ(ColorTags::sampleColors(filled(400, 100, Qt::red), 40).size(), 40u * 10u);
    EXPECT_EQ(ColorTags::sampleColors(filled(20, 10, Qt::red), 40).size(), 200u);
    // A null image gives no samples and does not fail.
    EXPECT_TRUE(ColorTags::sampleColors(QImage(), 40).empty());
}

TEST(SceneColorTagsTest, ToneMetricsOfPlainPictures) {
    const auto grey = ColorTags::toneMetrics(filled(64, 64, QColor(128, 128, 128)));
    EXPECT_NEAR(grey.brightness, 128 / 255.0, 1e-9);
    // A neutral grey sits at 0.5 warmth, and a flat picture has no spread, so its contrast is 0.
    EXPECT_NEAR(grey.warmth, 0.5, 1e-9);
    EXPECT_NEAR(grey.contrast, 0.0, 1e-9);

    const auto red = ColorTags::toneMetrics(filled(64, 64, QColor(255, 0, 0)));
    EXPECT_DOUBLE_EQ(red.warmth, 1.0); // 0.9 + 0.5, limited

    QImage halves = filled(64, 64, Qt::black);
    QPainter(&halves).fillRect(0, 0, 32, 64, Qt::white);
    const auto split = ColorTags::toneMetrics(halves);
    EXPECT_NEAR(split.brightness, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(split.contrast, 1.0); // σ 0.5 / 0.22, capped

    // Every pixel here is at alpha 30 and below the cutoff, so nothing is sampled and every metric
    // stays at its default.
    const auto clear = ColorTags::toneMetrics(filled(64, 64, QColor(255, 0, 0, 30), QImage::Format_ARGB32));
    EXPECT_EQ(clear, ColorTags::ToneMetrics{});
}

TEST(SceneColorTagsTest, ColourNamesByShare) {
    EXPECT_EQ(ColorTags::colorNames(filled(40, 40, QColor(128, 128, 128)), 3),
              std::vector<std::string>{"gray"});
    EXPECT_EQ(ColorTags::colorNames(filled(40, 40, Qt::white), 3), std::vector<std::string>{"white"});
    // Asking for zero names returns none, even for a plain picture.
    EXPECT_TRUE(ColorTags::colorNames(filled(40, 40, Qt::white), 0).empty());

    // 40 × 40 samples: a stripe of 4 columns is 10 %, of 5 columns 12.5 %.
    QImage stripes = filled(40, 40, QColor(13, 13, 13)); // black, the rest
    QPainter painter(&stripes);
    painter.fillRect(0, 0, 4, 40, QColor(199, 31, 36)); // red 10 %
    painter.fillRect(4, 0, 5, 40, QColor(46, 97, 209)); // blue 12.5 %
    painter.fillRect(9, 0, 4, 40, QColor(46, 140, 61)); // green 10 %
    painter.end();
    // Red and green at 10 % are left out while blue at 12.5 % is named, so the share needed for a
    // name lies above 10 % and at most 12.5 %.
    EXPECT_EQ(ColorTags::colorNames(stripes, 3), (std::vector<std::string>{"black", "blue"}));

    // The most frequent colour is named even with a small share; equal
    // counts go alphabetically.
    QImage many = filled(40, 40, QColor(13, 13, 13));
    QPainter p2(&many);
    const QColor table[] = {QColor(199, 31, 36),  QColor(46, 97, 209),  QColor(46, 140, 61),
                            QColor(230, 115, 31), QColor(122, 56, 163), QColor(224, 89, 140),
                            QColor(107, 66, 41),  QColor(31, 128, 133), QColor(20, 36, 89),
                            QColor(13, 13, 13)};
    for (int i = 0; i < 10; ++i)
        p2.fillRect(i * 4, 0, 4, 40, table[i]);
    p2.end();
    const auto names = ColorTags::colorNames(many, 3);
    // No colour here reaches the share that named blue above, yet exactly one name comes back.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "black");
}

TEST(SceneColorTagsTest, MergeKeepsFirstAppearance) {
    // "Warm" and "warm " fold into one lower-case "warm", and the one-letter "w" is dropped.
    EXPECT_EQ(ColorTags::merge({"Warm"}, {"warm "}, {"w"}), std::vector<std::string>{"warm"});
    EXPECT_EQ(ColorTags::merge({"sky", " Sunset\n"}, {"bright", "sky"}, {"blue", "BRIGHT"}),
              (std::vector<std::string>{"sky", "sunset", "bright", "blue"}));
}

} // namespace
} // namespace quillmark
