/*
 * Tests labelPerson on real face photos: naming a face on one still creates or renames a person,
 * copies face prints onto that still, and tags each still and clip that shows the person. The
 * fixture skips itself when the landmark model or the photos are missing. Each print is taken from
 * a photo expected to show exactly one face.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/frames/LocalMediaTagger.h"
#include "pipeline/LabelPerson.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/RealFaces.h"

namespace quillmark {
namespace {

using Print = LocalMediaTagger::FacePrint;

class LabelPersonTest : public ::testing::Test {
  protected:
    // Both checks run before any test body, so a machine without the model or photos skips instead
    // of failing.
    void SetUp() override {
        if (!vision::landmarkModelAvailable())
            GTEST_SKIP() << "the landmark model of libdlib-data is not installed";
        if (!test::realFace("yale-0"))
            GTEST_SKIP() << test::realFacesMissing;
    }

    // Falls back to an empty print after recording the failure, so the test carries on instead of
    // reading front() of an empty list.
    static Print printOf(const std::string& face) {
        const auto faces = LocalMediaTagger::detectFaces(*test::realFace(face));
        EXPECT_EQ(faces.size(), 1u) << face;
        return faces.empty() ? Print{} : faces.front().printData;
    }

    static CandidateFrame still(double time, std::vector<Print> prints = {}) {
        CandidateFrame frame;
        frame.id = Uuid::random();
        frame.timestamp = time;
        frame.facePrints = std::move(prints);
        return frame;
    }

    static MotionCandidate clip(double start, double duration) {
        MotionCandidate motion;
        motion.id = Uuid::random();
        motion.start = start;
        motion.duration = duration;
        return motion;
    }
};

TEST_F(LabelPersonTest, ANewPersonLabelsEveryStillAndClipThatShowsThem) {
    const Print chosen = printOf("yale-0");
    QuillmarkProject project;
    // The named still had no prints: it keeps the detected ones (empty ones
    // dropped), and the chosen face is among them.
    project.frames = {still(10), still(20, {printOf("yale-1")}), still(30, {printOf("smiling-man")})};
    // Clip 0 covers 7 to 10 s and ends on the tagged still at 10; clip 1 stops at 19.9, just short
    // of the still at 20; clip 2 spans the untagged still at 30; clip 3 covers no still.
    project.motions = {clip(7, 3), clip(18, 1.9), clip(25, 10), clip(0, 2)};

    ASSERT_TRUE(
        labelPerson(project, "Ana", project.frames[0].id, chosen, {Print{}, chosen, printOf("bearded-man")}));
    ASSERT_EQ(project.people.size(), 1u);
    const Uuid ana = project.people[0].id;
    EXPECT_EQ(project.people[0].name, "Ana");
    EXPECT_EQ(project.people[0].printData, chosen);
    EXPECT_EQ(project.frames[0].facePrints.size(), 2u);
    EXPECT_EQ(project.frames[0].personIDs, std::vector<Uuid>{ana});
    // The still at 20 s shows another photo of the same person, so its print matches and it is
    // tagged too.
    EXPECT_EQ(project.frames[1].personIDs, std::vector<Uuid>{ana});
    EXPECT_TRUE(project.frames[2].personIDs.empty());
    // A clip ending exactly at a labelled still shows the person.
    EXPECT_EQ(project.motions[0].personIDs, std::vector<Uuid>{ana});
    EXPECT_TRUE(project.motions[1].personIDs.empty());
    EXPECT_TRUE(project.motions[2].personIDs.empty());
    EXPECT_TRUE(project.motions[3].personIDs.empty());

    // Labelling again adds nobody twice.
    ASSERT_TRUE(labelPerson(project, "Ana", project.frames[1].id, printOf("yale-2"), {}));
    EXPECT_EQ(project.people.size(), 1u);
    EXPECT_EQ(project.frames[1].personIDs, std::vector<Uuid>{ana});
    EXPECT_EQ(project.frames[1].facePrints.size(), 1u);
}

TEST_F(LabelPersonTest, AFaceUnlikeTheStillsPrintsIsAddedAndAKnownFaceRenamesItsPerson) {
    QuillmarkProject project;
    NamedPerson known;
    known.name = "Ben";
    known.printData = printOf("smiling-man");
    project.people = {known};
    project.frames = {still(5, {printOf("bearded-man")})};

    const Print chosen = printOf("smiling-man");
    // The chosen print matches the known person, who keeps the same id and takes the new name; it
    // is unlike the still's only print, so it is appended after it.
    ASSERT_TRUE(labelPerson(project, "Benjamin", project.frames[0].id, chosen, {}));
    ASSERT_EQ(project.frames[0].facePrints.size(), 2u);
    EXPECT_EQ(project.frames[0].facePrints[1], chosen);
    ASSERT_EQ(project.people.size(), 1u);
    EXPECT_EQ(project.people[0].id, known.id);
    EXPECT_EQ(project.people[0].name, "Benjamin");
    EXPECT_EQ(project.frames[0].personIDs, std::vector<Uuid>{known.id});
}

TEST_F(LabelPersonTest, AnUnknownStillChangesNothing) {
    QuillmarkProject project;
    project.frames = {still(5)};
    const QuillmarkProject before = project;
    // An id that matches no still returns false, and the whole project still equals the copy taken
    // before.
    EXPECT_FALSE(labelPerson(project, "Ana", Uuid::random(), printOf("yale-0"), {printOf("yale-0")}));
    EXPECT_EQ(project, before);
}

} // namespace
} // namespace quillmark
