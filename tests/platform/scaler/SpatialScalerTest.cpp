#include <algorithm>
#include <cmath>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/image/ImageResize.h"
#include "platform/scaler/EdgeAdaptiveScale.h"
#include "platform/scaler/SpatialScaler.h"

namespace quillmark {
namespace {

// Mean squared difference of neighbouring pixels' green channel, a measure
// of how crisp a picture is.
double meanStep(const QImage& picture) {
    double sum = 0;
    long count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 1; x < picture.width(); ++x, ++count)
            sum += std::pow(qGreen(picture.pixel(x, y)) - qGreen(picture.pixel(x - 1, y)), 2);
    return sum / static_cast<double>(count);
}

QImage slantedEdge(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(40, 40, 40));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 220, 220));
    painter.drawPolygon(QPolygonF(
        {QPointF(width * 0.3, 0), QPointF(width, 0), QPointF(width, height), QPointF(width * 0.6, height)}));
    return picture;
}

TEST(SpatialScalerLimits, AcceptsOnlySizesInsideTheScalerLimits) {
    struct Case {
        SpatialScalerSizes sizes;
        bool supported;
    };
    const Case cases[] = {
        {{64, 64, 128, 128}, true},       {{2048, 2048, 4096, 4096}, true}, {{63, 100, 126, 200}, false},
        {{2049, 100, 4098, 200}, false},  {{2048, 100, 4097, 200}, false},  {{100, 100, 99, 200}, false},
        {{1984, 1000, 3968, 2000}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpatialScaler::supports(c.sizes), c.supported)
            << c.sizes.inputWidth << "x" << c.sizes.inputHeight << "-" << c.sizes.outputWidth << "x"
            << c.sizes.outputHeight;
        EXPECT_EQ(SpatialScaler::make(c.sizes) != nullptr, c.supported);
    }
}

TEST(SpatialScaler, RefusesAnInputOfAnotherSize) {
    const auto scaler = SpatialScaler::make({100, 80, 200, 160});
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler->scale(QImage(100, 80, QImage::Format_RGB32)).size(), QSize(200, 160));
    EXPECT_TRUE(scaler->scale(QImage(101, 80, QImage::Format_RGB32)).isNull());
}

TEST(EdgeAdaptiveScale, MakesEveryScaleUpToTwo) {
    const QImage picture = slantedEdge(100, 80);
    for (const QSize size : {QSize(102, 81), QSize(150, 120), QSize(200, 160)})
        EXPECT_EQ(image::edgeAdaptiveScaled(picture, size.width(), size.height()).size(), size);
    EXPECT_TRUE(image::edgeAdaptiveScaled(QImage(), 10, 10).isNull());
}

TEST(EdgeAdaptiveScale, KeepsFlatColourExactAndAddsNoHalo) {
    QImage flat(64, 48, QImage::Format_RGB32);
    flat.fill(QColor(90, 140, 200));
    const QImage scaledFlat = image::edgeAdaptiveScaled(flat, 128, 96);
    for (int y = 0; y < 96; y += 7)
        for (int x = 0; x < 128; x += 5)
            ASSERT_EQ(scaledFlat.pixel(x, y), flat.pixel(0, 0)) << x << "," << y;

    // A hard vertical step: the sharpen may not push past the two levels by
    // more than its small allowance.
    QImage step(64, 48, QImage::Format_RGB32);
    step.fill(QColor(30, 30, 30));
    QPainter(&step).fillRect(32, 0, 32, 48, QColor(230, 230, 230));
    const QImage scaled = image::edgeAdaptiveScaled(step, 128, 96);
    for (int x = 0; x < 128; ++x) {
        const int value = qGreen(scaled.pixel(x, 40));
        EXPECT_GE(value, 30 - 6) << x;
        EXPECT_LE(value, 230 + 6) << x;
    }
}

TEST(EdgeAdaptiveScale, IsCrisperThanLanczosOnAnEdge) {
    const QImage picture = slantedEdge(160, 120);
    const QImage ours = image::edgeAdaptiveScaled(picture, 320, 240);
    const QImage lanczos = image::lanczosResized(picture, 320, 240);
    EXPECT_GT(meanStep(ours), meanStep(lanczos));
}

TEST(EdgeAdaptiveScale, ATileDependsOnTheTileAlone) {
    const QImage picture = slantedEdge(200, 120);
    const QImage tile = picture.copy(40, 20, 96, 80);
    QImage changed = picture;
    QPainter(&changed).fillRect(150, 0, 50, 120, Qt::red); // outside the tile
    EXPECT_EQ(image::edgeAdaptiveScaled(tile, 192, 160),
              image::edgeAdaptiveScaled(changed.copy(40, 20, 96, 80), 192, 160));
}

} // namespace
} // namespace quillmark
