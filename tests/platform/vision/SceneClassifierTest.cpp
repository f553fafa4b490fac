/*
 * Checks classifyScene, which scores each label of sceneLabels in that order with a confidence
 * between 0 and 1, and gives nothing for a null image. Flat two-band pictures made by landscape
 * test the colour-driven labels. Face boxes passed in with a plain grey picture drive the people
 * labels. When the photograph is installed, a real face checks the portrait case.
 */
#include <map>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/vision/RealFaces.h"
#include "platform/vision/SceneClassifier.h"

namespace quillmark {
namespace {

// Gives the confidence of `label`. If classification fails or the label is absent, it records a
// failure and returns -1.
double confidenceOf(const QImage& picture, const std::string& label) {
    const auto labels = vision::classifyScene(picture);
    EXPECT_TRUE(labels);
    if (!labels)
        return -1;
    for (const vision::SceneClassification& c : *labels)
        if (c.identifier == label)
            return c.confidence;
    ADD_FAILURE() << "no label " << label;
    return -1;
}

// The top 90 rows take the `top` colour and the bottom 90 keep `bottom`.
QImage landscape(QColor top, QColor bottom) {
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(bottom);
    // The temporary painter is destroyed at the end of this statement, so the fill is complete
    // before the picture is returned.
    QPainter(&picture).fillRect(0, 0, 320, 90, top);
    return picture;
}

TEST(SceneClassifierTest, ReportsEveryLabelInItsOrder) {
    const auto labels = vision::classifyScene(landscape(Qt::gray, Qt::gray));
    ASSERT_TRUE(labels);
    ASSERT_EQ(labels->size(), vision::sceneLabels().size());
    for (std::size_t i = 0; i < labels->size(); ++i) {
        EXPECT_EQ((*labels)[i].identifier, vision::sceneLabels()[i]);
        EXPECT_GE((*labels)[i].confidence, 0.0);
        EXPECT_LE((*labels)[i].confidence, 1.0);
    }
    EXPECT_FALSE(vision::classifyScene(QImage()));
}

TEST(SceneClassifierTest, ColourLayouts) {
    const QImage skyOverGrass = landscape(QColor(90, 150, 230), QColor(60, 140, 50));
    EXPECT_GE(confidenceOf(skyOverGrass, "sky"), 0.5);
    EXPECT_GE(confidenceOf(skyOverGrass, "nature"), 0.5);
    EXPECT_GE(confidenceOf(skyOverGrass, "outdoor"), 0.5);
    EXPECT_LT(confidenceOf(skyOverGrass, "indoor"), 0.25);
    EXPECT_LT(confidenceOf(skyOverGrass, "people"), 0.25);

    const QImage dusk = landscape(QColor(240, 110, 40), QColor(60, 40, 40));
    EXPECT_GE(confidenceOf(dusk, "sunset"), 0.5);

    const QImage dark = landscape(QColor(15, 15, 25), QColor(10, 10, 10));
    EXPECT_GE(confidenceOf(dark, "night"), 0.5);
    EXPECT_LT(confidenceOf(dark, "sky"), 0.25);

    QImage stage = landscape(QColor(20, 10, 30), QColor(15, 10, 20));
    QPainter painter(&stage);
    // Three coloured lights, 8 % of the picture.
    painter.fillRect(30, 10, 40, 40, QColor(255, 40, 200));
    painter.fillRect(140, 10, 40, 40, QColor(40, 90, 255));
    painter.fillRect(250, 10, 40, 40, QColor(255, 200, 30));
    painter.end();
    EXPECT_GE(confidenceOf(stage, "stage"), 0.25);
    EXPECT_GE(confidenceOf(stage, "concert"), 0.25);

    const QImage room = landscape(QColor(170, 150, 130), QColor(120, 100, 80));
    EXPECT_GE(confidenceOf(room, "indoor"), 0.25);
    EXPECT_LT(confidenceOf(room, "outdoor"), 0.25);
}

TEST(SceneClassifierTest, FacesFoundBeforeAreNotLookedForAgain) {
    const QImage wall = landscape(Qt::gray, Qt::gray);
    const auto confidences = [&](const vision::KnownFaces& faces) {
        std::map<std::string, double> byLabel;
        const auto labels = vision::classifyScene(wall, faces);
        // value() throws if classification gave nothing, which fails the test.
        for (const auto& c : labels.value())
            byLabel[c.identifier] = c.confidence;
        return byLabel;
    };
    const vision::NormalizedRect large{0.35, 0.3, 0.3, 0.5};
    const vision::NormalizedRect small{0.1, 0.1, 0.1, 0.15}; // narrower than a sixth of the picture
    const vision::NormalizedRect medium{0.0, 0.0, 0.18, 0.3};

    // No faces, or only two small ones, are not enough for the people label.
    EXPECT_LT(confidences(std::vector<vision::NormalizedRect>{})["people"], 0.25);
    EXPECT_LT(confidences(std::vector{small, small})["people"], 0.25) << "faces too small to count";
    auto portrait = confidences(std::vector{large});
    EXPECT_GE(portrait["people"], 0.5);
    EXPECT_GE(portrait["portrait"], 0.5);
    // Three faces of mixed size give a group, and six medium ones give a crowd.
    EXPECT_GE(confidences(std::vector{large, medium, small})["group"], 0.5);
    EXPECT_GE(confidences(std::vector<vision::NormalizedRect>(6, medium))["crowd"], 0.5);
}

TEST(SceneClassifierTest, OneLargeFaceIsAPortraitOfPeople) {
    const std::optional<QImage> face = test::realFace("bearded-man");
    if (!face)
        GTEST_SKIP() << test::realFacesMissing;
    EXPECT_GE(confidenceOf(*face, "people"), 0.5);
    EXPECT_GE(confidenceOf(*face, "portrait"), 0.5);
    EXPECT_LT(confidenceOf(*face, "group"), 0.25);
    EXPECT_LT(confidenceOf(*face, "crowd"), 0.25);
}

} // namespace
} // namespace quillmark
