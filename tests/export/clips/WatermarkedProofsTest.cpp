/*
 * Checks the watermarked proof helpers: downscaling, the mark and band texts, the opacity clamp,
 * and the stamped picture itself. The stamp is checked by sampling pixels on solid-colour
 * pictures. Band pixels are compared with the expected blend, and stamped text is found by its
 * light neutral grey, which lets a test measure how far the band text runs.
 */
#include "export/clips/WatermarkedProofs.h"

#include <cmath>
#include <limits>

#include <QColor>
#include <gtest/gtest.h>

namespace quillmark {
namespace {

using namespace MediaExporter;

QImage solid(int width, int height, QColor colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Light neutral grey, red above 150 with green and blue within 12 of it. The grey band and the red
// logo both fail this test.
bool isTextGrey(QRgb pixel) {
    return qRed(pixel) > 150 && std::abs(qRed(pixel) - qGreen(pixel)) < 12 &&
           std::abs(qRed(pixel) - qBlue(pixel)) < 12;
}

// The right-most column holding a light grey pixel inside the rows [top, bottom).
int rightmostTextColumn(const QImage& picture, int top, int bottom) {
    // Stays -1 when no row in the range holds a text-grey pixel.
    int rightmost = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (isTextGrey(picture.pixel(x, y)))
                rightmost = std::max(rightmost, x);
    return rightmost;
}

// Only the longer side is brought down to max, and the aspect ratio is kept. 4000×3000 gives
// 2048×1536, 3×2 at max 2 gives 2×1, and 4096×1 keeps its single row. Pictures already within max
// stay as they are.
TEST(ScaledImage, ReducesTheLongerSideOnly) {
    struct Case {
        int width, height, max, newWidth, newHeight;
    };
    for (const Case& c :
         {Case{4000, 3000, 2048, 2048, 1536}, Case{1500, 1000, 2048, 1500, 1000},
          Case{4096, 1, 2048, 2048, 1}, Case{3000, 4000, 2048, 1536, 2048}, Case{3, 2, 2, 2, 1}}) {
        const QImage scaled = scaledImage(solid(c.width, c.height, Qt::gray), c.max);
        EXPECT_EQ(scaled.size(), QSize(c.newWidth, c.newHeight)) << c.width << "×" << c.height;
    }
}

TEST(WatermarkedProof, TextsAndOpacityFollowTheirRules) {
    // Marks are trimmed, and a blank one falls back to "PROOF".
    EXPECT_EQ(proofWatermarkText("  \n"), "PROOF");
    EXPECT_EQ(proofWatermarkText(" Draft "), "Draft");
    EXPECT_EQ(proofBandText("PROOF", ""), "PROOF  ·  Not for publication");
    // The studio, when given, goes in front, and every part is joined by two spaces, a middle dot
    // and two spaces.
    EXPECT_EQ(proofBandText("PROOF", "Lumen"), "Lumen  ·  PROOF  ·  Not for publication");
    // Opacity is clamped to 0.08–0.7, and NaN is treated as the lowest value.
    for (auto [given, used] :
         {std::pair{0.34, 0.34}, {0.0, 0.08}, {1.0, 0.7}, {std::numeric_limits<double>::quiet_NaN(), 0.08}})
        EXPECT_DOUBLE_EQ(proofOpacity(given), used);
}

TEST(WatermarkedProof, StampsTheMarkTheBandAndTheLogo) {
    const QColor mid(100, 100, 100);
    const QImage source = solid(600, 400, mid);
    const QImage proof = watermarkedProof(source, "PROOF", "Lumen", std::nullopt, 0.7);
    ASSERT_EQ(proof.size(), source.size());

    // Band: the lower max(0.07 × 400, 36) = 36 rows (364...399), grey 0.04 at alpha 0.78 over the picture.
    const int expected = static_cast<int>(std::lround(0.04 * 255 * 0.78 + 100 * 0.22));
    EXPECT_NEAR(qRed(proof.pixel(2, 398)), expected, 2);
    EXPECT_NEAR(qRed(proof.pixel(2, 365)), expected, 2);
    // Row 362 lies above the band's first row, 364, so it must be untouched.
    EXPECT_EQ(proof.pixel(2, 362), source.pixel(2, 362));
    // The corners stay clear of the single centred mark, whose middle brightens the picture.
    EXPECT_EQ(proof.pixel(2, 2), source.pixel(2, 2));
    int brighter = 0;
    for (int y = 150; y < 250; ++y)
        for (int x = 200; x < 400; ++x)
            brighter += qRed(proof.pixel(x, y)) > 130 ? 1 : 0;
    // The sampled middle is 200 × 100 = 20,000 pixels, and at least 1,000 of them must be brighter
    // than 130 where the source is 100.
    EXPECT_GT(brighter, 1000);

    // A red logo sits in its box at the band's right end; the band text stops 3 × B earlier.
    const QImage logo = solid(200, 50, Qt::red);
    // 200 W's are far too long for the band, so the text always runs up to whatever limit it is
    // given.
    const std::string caption(200, 'W');
    const QImage withLogo = watermarkedProof(source, "PROOF", caption, logo, 0.34);
    const double band = 36;
    const QRgb logoPixel =
        withLogo.pixel(static_cast<int>(600 - 1.8 * band), static_cast<int>(400 - 0.5 * band));
    EXPECT_GT(qRed(logoPixel), 200);
    EXPECT_LT(qGreen(logoPixel), 40);
    const int textEnd = rightmostTextColumn(withLogo, 364, 400);
    EXPECT_GT(textEnd, 300);
    // With the logo, text may reach 600 − 108 − 9 + 1 = 484. Without it, text may reach 600 − 9 +
    // 1 = 592, so there is a quarter-band margin either way.
    EXPECT_LE(textEnd, static_cast<int>(600 - 3 * band - 0.25 * band) + 1);
    const int textEndWithout =
        rightmostTextColumn(watermarkedProof(source, "PROOF", caption, std::nullopt, 0.34), 364, 400);
    EXPECT_GT(textEndWithout, textEnd + 50);
    EXPECT_LE(textEndWithout, static_cast<int>(600 - 0.25 * band) + 1);
}

} // namespace
} // namespace quillmark
