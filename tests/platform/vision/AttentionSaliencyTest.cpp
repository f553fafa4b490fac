#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/vision/AttentionSaliency.h"

namespace quillmark {
namespace {

TEST(AttentionSaliencyTest, FlatPictureHasNoSalientRegion) {
    QImage flat(320, 180, QImage::Format_RGB32);
    flat.fill(QColor(100, 100, 100));
    const auto objects = vision::attentionSalientObjects(flat);
    ASSERT_TRUE(objects);
    EXPECT_TRUE(objects->empty());
    EXPECT_FALSE(vision::attentionSalientObjects(QImage()));
}

TEST(AttentionSaliencyTest, LoneSubjectIsFoundWhereItIs) {
    // A bright disc in the upper right quarter of a dark, plain picture.
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(30, 40, 50));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 220, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(480, 90), 40, 40);
    painter.end();

    const auto objects = vision::attentionSalientObjects(picture);
    ASSERT_TRUE(objects);
    ASSERT_FALSE(objects->empty());
    const vision::SalientObject& strongest = objects->front();
    // Normalised with the origin at the bottom left: the disc's centre is at
    // (0.75, 0.75).
    EXPECT_NEAR(strongest.boundingBox.midX(), 0.75, 0.08);
    EXPECT_NEAR(strongest.boundingBox.midY(), 0.75, 0.1);
    EXPECT_LT(strongest.boundingBox.width, 0.4);
    EXPECT_GT(strongest.confidence, 0.3);
    for (std::size_t i = 1; i < objects->size(); ++i)
        EXPECT_GE((*objects)[i - 1].confidence, (*objects)[i].confidence);
}

} // namespace
} // namespace quillmark
