/*
 * Runs the face pipeline on real photographs: landmark detection, face prints and the distances
 * between them, matching against named people, and detection from several threads at once. SetUp
 * skips every test unless both the landmark model and the photographs are installed. printOf
 * detects the single face on a named picture and returns its print. If the picture or the face is
 * missing, it records a failure and returns an empty print, so the remaining checks still run.
 */
#include <gtest/gtest.h>

#include <future>

#include "analysis/frames/ExpressionMeasures.h"
#include "analysis/frames/LocalMediaTagger.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/FacePrint.h"
#include "platform/vision/RealFaces.h"

namespace quillmark {
namespace {

class FaceRecognitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!vision::landmarkModelAvailable())
            GTEST_SKIP() << "the landmark model of libdlib-data is not installed";
        if (!test::realFace("smiling-man"))
            GTEST_SKIP() << test::realFacesMissing;
    }

    // The print of the one face on a named picture.
    static LocalMediaTagger::FacePrint printOf(const std::string& name) {
        const std::optional<QImage> picture = test::realFace(name);
        EXPECT_TRUE(picture) << name;
        if (!picture)
            return {};
        const auto faces = LocalMediaTagger::detectFaces(*picture);
        EXPECT_EQ(faces.size(), 1u) << name;
        // An empty print takes the place of a face that was not found.
        return faces.empty() ? LocalMediaTagger::FacePrint{} : faces.front().printData;
    }
};

TEST_F(FaceRecognitionTest, FindsOneFaceWithItsOutlinesInPlace) {
    // Each of these six pictures must yield exactly one face.
    for (const char* name : {"smiling-man", "bearded-man", "webcam-woman", "woman-a", "woman-b", "yale-0"}) {
        const auto faces = vision::detectFaceLandmarks(*test::realFace(name));
        ASSERT_TRUE(faces) << name;
        ASSERT_EQ(faces->size(), 1u) << name;
        const vision::FaceObservation& face = faces->front();
        // No capture quality is reported alongside the landmarks.
        EXPECT_FALSE(face.faceCaptureQuality);
        ASSERT_TRUE(face.landmarks) << name;
        const vision::FaceLandmarkRegions& marks = *face.landmarks;
        // Each eye has 6 points and the outer lips have 12.
        ASSERT_EQ(marks.leftEye.size(), 6u);
        ASSERT_EQ(marks.rightEye.size(), 6u);
        ASSERT_EQ(marks.outerLips.size(), 12u);
        // With y pointing up, the eyes lie above the mouth, the left eye left
        // of the right one, everything about inside the face box.
        EXPECT_GT(marks.leftEye[0].y, marks.outerLips[3].y) << name;
        EXPECT_LT(marks.leftEye[0].x, marks.rightEye[3].x) << name;
        for (const auto* region : {&marks.leftEye, &marks.rightEye, &marks.outerLips})
            for (const vision::NormalizedPoint& p : *region) {
                // There is some slack around the face box, with more room below it (-0.2) than on
                // the other sides.
                EXPECT_GT(p.x, -0.1) << name;
                EXPECT_LT(p.x, 1.1) << name;
                EXPECT_GT(p.y, -0.2) << name;
                EXPECT_LT(p.y, 1.1) << name;
            }
        // Open eyes on every one of these pictures.
        EXPECT_GT(eyeOpenness(marks.leftEye, marks.rightEye), 0.5) << name;
    }
}

TEST_F(FaceRecognitionTest, SamePersonUnderOtherLightMatches) {
    const auto first = printOf("yale-0");
    for (const char* other : {"yale-1", "yale-2"}) {
        // printDistance gives nothing for prints it cannot compare, so a value is required first.
        const auto distance = LocalMediaTagger::printDistance(first, printOf(other));
        ASSERT_TRUE(distance);
        EXPECT_LE(*distance, vision::samePersonDistance) << other;
    }
}

// Six people give 15 pairs, and every pair must lie farther apart than samePersonDistance.
TEST_F(FaceRecognitionTest, DifferentPeopleDoNotMatch) {
    const std::vector<std::string> people{"yale-0",       "smiling-man", "bearded-man",
                                          "webcam-woman", "woman-a",     "woman-b"};
    std::vector<LocalMediaTagger::FacePrint> prints;
    for (const std::string& name : people)
        prints.push_back(printOf(name));
    for (std::size_t i = 0; i < prints.size(); ++i)
        for (std::size_t j = i + 1; j < prints.size(); ++j) {
            const auto distance = LocalMediaTagger::printDistance(prints[i], prints[j]);
            ASSERT_TRUE(distance);
            EXPECT_GT(*distance, vision::samePersonDistance) << people[i] << " / " << people[j];
        }
}

TEST_F(FaceRecognitionTest, SmallerCopyAndNamedCropMatchThePicture) {
    const QImage picture = *test::realFace("bearded-man");
    const auto faces = LocalMediaTagger::detectFaces(picture);
    ASSERT_EQ(faces.size(), 1u);
    // The naming panel crops the face the user points at and prints the crop.
    const auto crop = LocalMediaTagger::cropFace(picture, faces[0].boundingBox);
    ASSERT_TRUE(crop);
    const auto named = LocalMediaTagger::featurePrint(*crop);
    ASSERT_TRUE(named);
    EXPECT_EQ(*named, faces[0].printData);

    // The smaller copy needs only to count as the same person, not to give an identical print.
    const auto smaller = LocalMediaTagger::detectFaces(LocalMediaTagger::downscaled(picture, 300));
    ASSERT_EQ(smaller.size(), 1u);
    EXPECT_TRUE(LocalMediaTagger::isSamePerson(smaller[0].printData, faces[0].printData));
    NamedPerson stranger;
    stranger.printData = printOf("yale-0");
    NamedPerson him;
    him.printData = faces[0].printData;
    // The stranger is listed first, so a match that simply picked the first candidate would fail
    // here.
    EXPECT_EQ(LocalMediaTagger::matchPeople(smaller[0].printData, {stranger, him}), him.id);
}

// Four detections run at the same time, and each must equal the result of a single-threaded run.
TEST_F(FaceRecognitionTest, ThreadsShareTheModelAndAgree) {
    const QImage picture = *test::realFace("smiling-man");
    const auto expected = LocalMediaTagger::detectFaces(picture);
    std::vector<std::future<std::vector<LocalMediaTagger::DetectedFace>>> runs;
    for (int i = 0; i < 4; ++i)
        runs.push_back(
            std::async(std::launch::async, [&picture] { return LocalMediaTagger::detectFaces(picture); }));
    for (auto& run : runs)
        EXPECT_EQ(run.get(), expected);
}

} // namespace
} // namespace quillmark
