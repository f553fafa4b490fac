/*
 * Tests how a person gets named from the face in a still through the pack job. The fixture writes
 * a library of two projects. The first holds one still whose saved picture is a real face, plus a
 * clip that ends at that still. It then starts the model with a scripted naming panel that records
 * each showing and returns whatever the test's `answer` picks. Each test calls `findFaces` or
 * `findMore`, pumps events until `isNamingPerson` clears, and then checks people, `personIDs` on
 * stills and clips, the status line and the saved library. Tests skip when the landmark model or
 * the real face images are absent.
 */
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QObject>

#include "analysis/frames/LocalMediaTagger.h"
#include "app/AppState.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/RealFaces.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// The naming panel as the tests script it: each showing is recorded and
// answered by `answer`.
struct FakeNamingPanel {
    // What one call of the panel received: how many faces were detected in the picture, the
    // picture's width, and the name suggested to it.
    struct Showing {
        int faces = 0;
        int width = 0;
        std::string name;
    };
    // Holds the showings in call order; tests check its size to prove that the panel opened
    // exactly once, or never.
    std::vector<Showing> shown;
    // When left empty, each showing answers `std::nullopt`, which the code treats like a cancelled
    // panel.
    std::function<std::optional<NamePersonChoice>(const NamingPicture&)> answer;

    AppServices services() {
        AppServices services;
        // The showing is recorded before `answer` runs, so `shown` counts every opening, including
        // ones the answer cancels.
        services.seams.namePersonPanel = [this](const NamingPicture& picture, const std::string& name) {
            shown.push_back({static_cast<int>(picture.faces.size()), picture.image.width(), name});
            return answer ? answer(picture) : std::nullopt;
        };
        return services;
    }
};

class PeopleNamingTest : public test::TempHomeTest {
  protected:
    // Both checks skip before any library is written, because every test's still is the `yale-0`
    // face and needs landmark detection to find it.
    void SetUp() override {
        if (!vision::landmarkModelAvailable())
            GTEST_SKIP() << "the landmark model of libdlib-data is not installed";
        if (!test::realFace("yale-0"))
            GTEST_SKIP() << test::realFacesMissing;
    }

    // Saves the real face as a PNG inside the temporary home and returns its path. The check is an
    // `EXPECT`, so a failed save surfaces later as a still that cannot be loaded.
    std::string writeFace(const std::string& face) {
        const fs::path path = temp.home() / (face + ".png");
        EXPECT_TRUE(test::realFace(face)->save(QString::fromStdString(path.string())));
        return path.string();
    }

    // Runs face detection on a real image and returns the print of its single face. With no face
    // it flags the failure and returns an empty print, so the caller's setup still completes.
    static LocalMediaTagger::FacePrint printOf(const std::string& face) {
        const auto faces = LocalMediaTagger::detectFaces(*test::realFace(face));
        EXPECT_EQ(faces.size(), 1u) << face;
        return faces.empty() ? LocalMediaTagger::FacePrint{} : faces.front().printData;
    }

    // Two projects without a master; the first has a still whose saved
    // picture shows a face and a clip that ends at that still.
    AppState& start(const std::function<void(QuillmarkProject&)>& adjust = {}) {
        // Kept on the fixture so that `stillID()` and the tests can use the ids after the model
        // has loaded its own copy.
        first = test::namedProject("First");
        CandidateFrame still;
        still.id = Uuid::random();
        still.timestamp = 12;
        still.thumbnailPath = writeFace("yale-0");
        first.frames = {still};
        MotionCandidate clip;
        clip.id = Uuid::random();
        // Start 9 plus duration 3 puts the clip's end at 12 s, the still's timestamp, and the
        // first test expects that clip to be labelled too.
        clip.start = 9;
        clip.duration = 3;
        first.motions = {clip};
        // Runs after the default still and clip exist, so a callback can edit `frames[0]` or
        // append further frames.
        if (adjust)
            adjust(first);
        second = test::namedProject("Second");
        PersistedState stored;
        stored.projects = {first, second};
        // Written before `startLoaded` so that the model reads both projects from disk.
        test::writeLibrary(stored);
        AppState& model = harness.startLoaded(panel.services());
        // Keeps every status in order. The `findMore` tests read the first entry because later
        // steps overwrite the status line.
        QObject::connect(&model, &AppState::statusMessageChanged,
                         [this, &model] { statuses.push_back(model.statusMessage()); });
        return model;
    }

    // Reads the fixture's copy; the id matches the model's, because the model loaded this same
    // project.
    const Uuid& stillID() const { return first.frames[0].id; }

    // Returns false once 30 s pass with naming still open, so callers can `ASSERT` on it instead
    // of hanging.
    bool namingEnded(AppState& model) {
        return test::runEventsUntil([&] { return !model.packJob().state().isNamingPerson; },
                                    std::chrono::seconds(30));
    }

    test::AppStateHarness harness;
    FakeNamingPanel panel;
    QuillmarkProject first, second;
    std::vector<std::string> statuses;
};

TEST_F(PeopleNamingTest, NamingLabelsTheProjectItStartedOnWhateverIsSelected) {
    panel.answer = [](const NamingPicture& picture) -> std::optional<NamePersonChoice> {
        // The name carries a leading space and a trailing newline, and the result expects plain
        // "Ana", so names are trimmed. The print is that of the first detected face.
        return NamePersonChoice{" Ana\n", picture.faces.at(0).printData};
    };
    AppState& model = start();
    // The flag and the status are already set when the call returns; the panel only shows once
    // events run in `namingEnded`.
    model.packJob().findFaces(stillID(), "Suggested");
    EXPECT_TRUE(model.packJob().state().isNamingPerson);
    EXPECT_EQ(model.statusMessage(), "Finding faces in this still…");
    // A second naming cannot start while one is open.
    model.packJob().findFaces(stillID(), "Other");
    // Selection moves away before the panel answers; the labels must still land on `first`.
    model.setSelectedProjectID(second.id);

    ASSERT_TRUE(namingEnded(model));
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_EQ(panel.shown[0].faces, 1);
    EXPECT_EQ(panel.shown[0].name, "Suggested");
    EXPECT_EQ(model.statusMessage(), "Labeled Ana on matching stills.");

    const QuillmarkProject& labelled = *model.project(first.id);
    ASSERT_EQ(labelled.people.size(), 1u);
    const NamedPerson& ana = labelled.people[0];
    EXPECT_EQ(ana.name, "Ana");
    EXPECT_EQ(labelled.frames[0].personIDs, std::vector<Uuid>{ana.id});
    EXPECT_EQ(labelled.frames[0].facePrints.size(), 1u);
    // The clip ends exactly at the still's time and shows the person too.
    EXPECT_EQ(labelled.motions[0].personIDs, std::vector<Uuid>{ana.id});
    EXPECT_TRUE(model.project(second.id)->people.empty());
    // Waits for the pending save so that the library read back from disk includes the new person.
    harness.waitForWrites();
    EXPECT_EQ(test::readLibrary().projects.at(0).people.size(), 1u);
}

// The stored "Ana" carries the print of `yale-1`. The new print from `yale-0` is expected to match
// it, so her id is kept, her name replaced, and her print replaced by the still's print.
TEST_F(PeopleNamingTest, NamingTheSameFaceAgainRenamesThePerson) {
    const Uuid known = Uuid::random();
    panel.answer = [](const NamingPicture& picture) -> std::optional<NamePersonChoice> {
        return NamePersonChoice{"Ana Maria", picture.faces.at(0).printData};
    };
    AppState& model = start([&](QuillmarkProject& project) {
        NamedPerson person;
        person.id = known;
        person.name = "Ana";
        person.printData = printOf("yale-1");
        project.people = {person};
        // A still of someone else, stored with its print, stays unlabelled.
        CandidateFrame stranger;
        stranger.id = Uuid::random();
        stranger.timestamp = 30;
        stranger.facePrints = {printOf("smiling-man")};
        project.frames.push_back(stranger);
    });
    model.packJob().findFaces(stillID(), "");
    ASSERT_TRUE(namingEnded(model));
    const QuillmarkProject& labelled = *model.project(first.id);
    ASSERT_EQ(labelled.people.size(), 1u);
    EXPECT_EQ(labelled.people[0].id, known);
    EXPECT_EQ(labelled.people[0].name, "Ana Maria");
    EXPECT_EQ(labelled.people[0].printData, labelled.frames[0].facePrints.at(0));
    EXPECT_EQ(labelled.frames[0].personIDs, std::vector<Uuid>{known});
    EXPECT_TRUE(labelled.frames[1].personIDs.empty());
}

// Each case ends the naming without a person and leaves the status empty, so the earlier "Finding
// faces" message is cleared rather than replaced.
TEST_F(PeopleNamingTest, CancelBlankNamesAndAVanishedStillChangeNothingAndSayNothing) {
    AppState& model = start();
    // A snapshot of the frames, restored before each round because the last case deletes them.
    const QuillmarkProject before = *model.project(first.id);
    struct Case {
        const char* name;
        std::function<std::optional<NamePersonChoice>(const NamingPicture&)> answer;
    };
    const std::vector<Case> cases{
        {"cancelled", [](const NamingPicture&) { return std::nullopt; }},
        {"blank name",
         [](const NamingPicture& picture) -> std::optional<NamePersonChoice> {
             // Only whitespace, which trims to an empty name.
             return NamePersonChoice{" \n\t", picture.faces.at(0).printData};
         }},
        {"no print",
         [](const NamingPicture&) -> std::optional<NamePersonChoice> {
             // A name with an empty print.
             return NamePersonChoice{"Ana", {}};
         }},
        {"still deleted while the panel was open",
         [&](const NamingPicture& picture) -> std::optional<NamePersonChoice> {
             // Clears the frames from inside the panel's answer, so the answer arrives for a still
             // that no longer exists.
             model.updateProject(
                 first.id, [](QuillmarkProject& project) { project.frames.clear(); }, ProjectSave::now);
             return NamePersonChoice{"Ana", picture.faces.at(0).printData};
         }},
    };
    for (const Case& c : cases) {
        // Puts the still back so that `stillID()` names a real frame in every round.
        model.updateProject(
            first.id, [&](QuillmarkProject& project) { project.frames = before.frames; }, ProjectSave::now);
        panel.answer = c.answer;
        model.packJob().findFaces(stillID(), "");
        ASSERT_TRUE(namingEnded(model)) << c.name;
        EXPECT_EQ(model.statusMessage(), "") << c.name;
        EXPECT_TRUE(model.project(first.id)->people.empty()) << c.name;
    }
}

TEST_F(PeopleNamingTest, AStillThatCannotBeLoadedEndsTheNamingAtOnce) {
    // A path that does not exist, so the picture cannot be read and the panel never opens.
    AppState& model =
        start([](QuillmarkProject& project) { project.frames[0].thumbnailPath = "/no/such.png"; });
    model.packJob().findFaces(stillID(), "");
    ASSERT_TRUE(namingEnded(model));
    EXPECT_EQ(model.statusMessage(), "Could not load this still.");
    EXPECT_TRUE(panel.shown.empty());
    // A new naming can start right away; an unknown still starts none.
    model.packJob().findFaces(Uuid::random(), "");
    EXPECT_FALSE(model.packJob().state().isNamingPerson);
    model.packJob().findFaces(stillID(), "");
    EXPECT_TRUE(model.packJob().state().isNamingPerson);
    // Lets the naming that was just started finish before the fixture is torn down.
    ASSERT_TRUE(namingEnded(model));
}

TEST_F(PeopleNamingTest, FindMoreNamesThePersonItLooksFor) {
    // Ana is stored with the print of `yale-1`; the still's own `yale-0` print must find her as
    // the nearest named person.
    const Uuid ana = Uuid::random();
    AppState& model = start([&](QuillmarkProject& project) {
        NamedPerson person;
        person.id = ana;
        person.name = "Ana";
        person.printData = printOf("yale-1");
        project.people = {person};
    });

    // A still id that is not in the project.
    model.packJob().findMore(Uuid::random());
    EXPECT_EQ(model.statusMessage(), "Keep a still first.");

    // The print comes from the still's picture and is stored on it; the
    // nearest named person is the one looked for.
    statuses.clear();
    model.packJob().findMore(stillID());
    // The still starts with no print, so this count shows the print was taken from its picture and
    // saved on it.
    EXPECT_EQ(model.project(first.id)->frames[0].facePrints.size(), 1u);
    ASSERT_GE(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], "Finding more of Ana");
    // The start then takes over the status line (here: it refuses a
    // project without master or song).
    EXPECT_EQ(model.statusMessage(), "Add a video master or a song (MP3/WAV/M4A), then Run pack.");

    // Nobody named near the face: "this person".
    model.updateProject(
        first.id, [](QuillmarkProject& project) { project.people.clear(); }, ProjectSave::now);
    // Clears the earlier statuses so that `statuses[0]` is this call's first message.
    statuses.clear();
    model.packJob().findMore(stillID());
    ASSERT_GE(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], "Finding more of this person");
}

TEST_F(PeopleNamingTest, FindMoreWithoutAFaceOpensTheNaming) {
    // A plain 120×90 grey picture, in which detection finds no face.
    AppState& model = start([&](QuillmarkProject& project) {
        QImage blank(120, 90, QImage::Format_RGB32);
        blank.fill(Qt::gray);
        const fs::path path = temp.home() / "blank.png";
        blank.save(QString::fromStdString(path.string()));
        project.frames[0].thumbnailPath = path.string();
    });
    model.packJob().findMore(stillID());
    // The message asking for a name comes first, then naming starts, with an empty suggested name
    // and no faces.
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], "No face print on this still. Name the person so Quillmark can find them.");
    EXPECT_EQ(statuses[1], "Finding faces in this still…");
    EXPECT_TRUE(model.packJob().state().isNamingPerson);
    ASSERT_TRUE(namingEnded(model));
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_EQ(panel.shown[0].name, "");
    EXPECT_EQ(panel.shown[0].faces, 0);
}

} // namespace
} // namespace quillmark
