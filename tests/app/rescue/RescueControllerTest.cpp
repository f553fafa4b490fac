/*
 * Tests single-still Rescue through the rescue controller: consent per project kind and
 * destination, the missing-key path, a result posted during quit, selection changes mid-run,
 * cropping before upload, failures that must keep an earlier result, an unreadable service answer,
 * and two overlapping local runs. Each test arranges consent, the local tool or the image-edit
 * route and the local server's answer, runs one Rescue to its end through the fixture, then checks
 * the still's rescued path, the status and banner texts, the server's request count and the cache
 * folder.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "RescueFixture.h"
#include "app/folders/FolderActions.h"
#include "log/StudioLog.h"
#include "platform/foundation/AtomicFile.h"
#include "stills/rescue/RescueError.h"
#include "stills/rescue/RescueTexts.h"
#include "stills/rescue/RescuedFile.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class RescueControllerTest : public test::RescueFixture {};

// Walks all eight combinations of project kind, destination and consent, and checks a Rescue asks
// first exactly when that kind and destination lacks consent.
TEST_F(RescueControllerTest, ConsentIsAskedPerKindOfProjectAndPerDestination) {
    // One still per row, so every row starts from a still never rescued.
    const QuillmarkProject wedding = project("Wedding", "red", 4, PackPreset::wedding);
    const QuillmarkProject press = project("Press", "red", 4);
    AppState& model = start({wedding, press});
    const fs::path toolRan = temp.home() / "tool-runs";

    struct Row {
        bool isWedding;
        bool local;
        bool consentGiven;
    };
    // Next unused still for each kind, indexed by isWedding; four rows per kind use the four
    // stills of each project.
    std::size_t used[2] = {0, 0};
    for (const Row row : {Row{true, false, false}, Row{true, false, true}, Row{true, true, false},
                          Row{true, true, true}, Row{false, false, false}, Row{false, false, true},
                          Row{false, true, false}, Row{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "wedding " << row.isWedding << ", local " << row.local
                                        << ", consent " << row.consentGiven);
        // Clears all four consent keys so no earlier row's consent carries over.
        for (const bool kind : {false, true})
            for (const bool local : {false, true})
                UserDefaults::standard().remove(Rescue::consentKey(kind, local));
        // Consent to the other destination never stands in for this one.
        Rescue::recordConsent(row.isWedding, !row.local);
        if (row.consentGiven)
            Rescue::recordConsent(row.isWedding, row.local);
        if (row.local)
            useLocalModel(model, "echo x >> '" + toolRan.string() + "'");
        else
            useImageEdit(model);
        const QuillmarkProject& owner = row.isWedding ? wedding : press;
        const Uuid frameID = owner.frames.at(used[row.isWedding]++).id;
        // Upload count before this row, so only this row's upload is measured.
        const int uploads = server.requests("/v1/images/edits");
        // Removes the tool's marker so its existence below reflects this row only.
        fs::remove(toolRan);

        ASSERT_TRUE(rescueAndWait(model, frameID, owner.id));
        // Re-reads the stored project on each call, because the Rescue replaces the still after it
        // ends; returns an empty still if the id is not found.
        const auto stillNow = [&] {
            for (const CandidateFrame& frame : model.project(owner.id)->frames)
                if (frame.id == frameID)
                    return frame;
            return CandidateFrame{};
        };
        // Without consent, the Rescue stops at a disclosure: banner set, no upload, tool not run,
        // nothing saved.
        if (!row.consentGiven) {
            const PendingRescueDisclosure expected{frameID, row.isWedding, row.local};
            EXPECT_EQ(model.rescue().state().pendingRescueDisclosure, expected);
            EXPECT_EQ(model.rescue().state().rescueBanner,
                      row.local ? Rescue::confirmLocalBanner : Rescue::confirmUploadBanner);
            EXPECT_EQ(model.rescue().state().rescueBannerID, frameID);
            EXPECT_EQ(server.requests("/v1/images/edits"), uploads);
            EXPECT_FALSE(fs::exists(toolRan));
            EXPECT_TRUE(stillNow().rescuedPath.empty());

            // Accepting records consent for this kind and destination only, then carries on with
            // the Rescue, so the test waits for the saved path.
            model.rescue().acceptRescueDisclosure();
            EXPECT_TRUE(UserDefaults::standard().boolValue(Rescue::consentKey(row.isWedding, row.local)));
            EXPECT_FALSE(UserDefaults::standard().boolValue(Rescue::consentKey(!row.isWedding, row.local)));
            EXPECT_FALSE(model.rescue().state().pendingRescueDisclosure.has_value());
            ASSERT_TRUE(test::runEventsUntil([&] {
                return !stillNow().rescuedPath.empty() && model.rescue().state().rescueingIDs.empty();
            }));
        }
        // From here every row, asked or not, must end with the same saved result.
        EXPECT_EQ(stillNow().rescuedPath,
                  Rescue::rescuedFileURL(model.folders().cacheRoot(owner), frameID).string());
        EXPECT_TRUE(stillNow().rescueAccepted);
        EXPECT_TRUE(QImage(QString::fromStdString(stillNow().rescuedPath)).width() > 0);
        EXPECT_EQ(model.statusMessage(), Rescue::savedStatus);
        EXPECT_EQ(model.rescue().state().rescueBanner, Rescue::savedBanner);
        // Only upload rows reach the service, once each.
        EXPECT_EQ(server.requests("/v1/images/edits"), uploads + (row.local ? 0 : 1));
        EXPECT_EQ(fs::exists(toolRan), row.local);
    }
    // The wedding prompt carries its extra sentence; the request its fixed settings.
    const std::string weddingUpload = server.captured().front().body;
    EXPECT_NE(weddingUpload.find("Keep jewelry, fabric, and faces as they are."), std::string::npos);
    // The request body names the fixed model and the 2048 × 1152 size, and sends no input fidelity
    // field.
    EXPECT_NE(weddingUpload.find("gpt-image-2.5-sunburst"), std::string::npos);
    EXPECT_NE(weddingUpload.find("2048x1152"), std::string::npos);
    EXPECT_EQ(weddingUpload.find("input_fidelity"), std::string::npos);
    EXPECT_EQ(server.captured().back().body.find("Keep jewelry"), std::string::npos);
}

// With the keyring emptied, the missing-key text shows before any consent question and nothing
// reaches the server.
TEST_F(RescueControllerTest, WithoutAKeyTheMissingKeyTextShowsAndNoConsentIsAsked) {
    keys.items.clear();
    const QuillmarkProject owner = project("Press", "red", 1);
    AppState& model = start({owner});
    ASSERT_TRUE(rescueAndWait(model, owner.frames[0].id, owner.id));
    EXPECT_EQ(model.statusMessage(), RescueError::missingKey().what());
    EXPECT_EQ(model.rescue().state().rescueBanner, RescueError::missingKey().what());
    EXPECT_FALSE(model.rescue().state().pendingRescueDisclosure.has_value());
    EXPECT_EQ(server.requests(), 0);
}

// The Rescue's end is posted back to the main thread; stopping and joining jobs must apply it on
// the spot so the last save sees it.
TEST_F(RescueControllerTest, AnEndPostedWhileQuittingIsAppliedBeforeTheLastSave) {
    keys.items.clear();
    const QuillmarkProject owner = project("Quit", "red", 1);
    AppState& model = start({owner});
    bool ended = false;
    // The key look-up always hands its answer back; the quit joins it and
    // applies that answer itself.
    model.rescue().performRescue(owner.frames[0].id, false, owner.id, [&] { ended = true; });
    model.stopAndJoinJobs();
    EXPECT_TRUE(ended);
    EXPECT_EQ(model.statusMessage(), RescueError::missingKey().what());
    EXPECT_EQ(model.rescue().state().rescueBanner, RescueError::missingKey().what());

    // Afterwards, running pending events raises no further signals, so the posted end is not
    // applied a second time.
    int changes = 0;
    QObject::connect(&model, &AppState::statusMessageChanged, &model, [&changes] { ++changes; });
    QObject::connect(&model.rescue(), &RescueController::changed, &model, [&changes] { ++changes; });
    test::runPendingEvents();
    EXPECT_EQ(changes, 0);
}

// Red gets its own cache folder and blue reuses red's still id, so a lookup by still id alone
// would hit the wrong project.
TEST_F(RescueControllerTest, SelectingAnotherProjectMidRunLeavesTheRescueWithItsProject) {
    QuillmarkProject red = project("Red", "red", 1);
    const fs::path redCache = temp.home() / "red-cache";
    fs::create_directories(redCache);
    red.cacheBookmark = makeBookmark(redCache);
    QuillmarkProject blue = project("Blue", "blue", 1);
    blue.frames[0].id = red.frames[0].id; // the same still id in both projects
    AppState& model = start({red, blue});
    model.setSelectedProjectID(red.id);
    Rescue::recordConsent(false, false);
    // The held answer keeps the upload waiting until release, leaving time to change the selection
    // mid-run.
    test::ScriptedAnswer held{200, b64Answer(pictureBytes(Qt::green, "PNG"))};
    held.held = true;
    server.answer("/v1/images/edits", held);

    model.rescue().rescue(red.frames[0].id);
    ASSERT_TRUE(test::runEventsUntil([&] { return server.requests() == 1; }));
    model.setSelectedProjectID(blue.id);
    server.release();
    ASSERT_TRUE(test::runEventsUntil([&] { return model.rescue().state().rescueingIDs.empty(); }));

    const fs::path file =
        Rescue::rescuedFileURL(model.folders().cacheRoot(*model.project(red.id)), red.frames[0].id);
    // The rescued file sits two levels below red's cache folder.
    EXPECT_TRUE(fs::equivalent(file.parent_path().parent_path(), redCache));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(still(model, red.id, 0).rescuedPath, file.string());
    EXPECT_TRUE(still(model, blue.id, 0).rescuedPath.empty());
    // The uploaded picture came from red's master.
    EXPECT_TRUE(test::isMostly(uploadedStill(0), Qt::red));
}

// Still 0 keeps the automatic crop and goes uploaded whole. Still 1 uses a 4:5 portrait window
// starting at 0.2 with width 0.45 and full height.
TEST_F(RescueControllerTest, AutoStillsGoUncutAndAPortraitWindowIsCut) {
    QuillmarkProject owner = project("Crops", "red", 2);
    owner.frames[1].cropMode = FrameCropMode::portrait;
    owner.frames[1].manualCrops = {{"4:5", {0.2, 0.0, 0.45, 1.0}}};
    AppState& model = start({owner});
    Rescue::recordConsent(false, false);

    ASSERT_TRUE(rescueAndWait(model, owner.frames[0].id, owner.id));
    ASSERT_TRUE(rescueAndWait(model, owner.frames[1].id, owner.id));
    EXPECT_EQ(uploadedStill(0).size(), QSize(320, 180));
    const QSize cut = uploadedStill(1).size();
    // 0.45 × 320 = 144 wide and 1.0 × 180 = 180 high, within 2 pixels for rounding.
    EXPECT_NEAR(cut.width(), 144, 2);
    EXPECT_NEAR(cut.height(), 180, 2);
}

// Each failure kind must leave the earlier rescued file in place, unchanged and alone in its
// folder, and clear the in-progress set.
TEST_F(RescueControllerTest, AFailureKeepsTheEarlierRescuedFileAndLeavesRescueing) {
    QuillmarkProject owner = project("Failures", "red", 1);
    AppState& model = start({owner});
    const Uuid frameID = owner.frames[0].id;
    const fs::path earlier = Rescue::rescuedFileURL(model.folders().cacheRoot(owner), frameID);
    test::writeTextFile(earlier, "earlier rescue");
    model.updateProject(
        owner.id, [&](QuillmarkProject& stored) { Rescue::markRescued(stored, frameID, earlier); },
        ProjectSave::now);
    // Consent for both destinations, so each failure comes from the service or the tool, not a
    // disclosure.
    Rescue::recordConsent(false, false);
    Rescue::recordConsent(false, true);

    struct Failure {
        const char* name;
        std::function<void()> arrange;
        std::string expected;
    };
    const Failure failures[] = {
        {"service error",
         [&] {
             server.answer("/v1/images/edits", {500, "The model is busy."});
         },
         "The model is busy."},
        {"answer without a picture",
         [&] {
             // The image field holds data that does not decode as a picture.
             server.answer("/v1/images/edits", {200, R"({"data":[{"b64_json":"bm90IGEgcGljdHVyZQ=="}]})"});
         },
         RescueError::emptyResult().what()},
        {"local tool fails", [&] { useLocalModel(model, "echo 'Error: weights missing' >&2; exit 1"); },
         "Error: weights missing Creative upscale did not run."},
        {"tool not installed",
         [&] {
             // Installs the tool, then deletes it, so the model folder is set but the tool is
             // gone.
             useLocalModel(model);
             fs::remove(temp.home() / ".local/bin/mflux-upscale-seedvr2");
         },
         std::string(SeedVR2Runner::notInstalledMessage)},
    };
    for (const Failure& failure : failures) {
        // Resets to the image-edit route before each case, undoing any earlier local setup.
        useImageEdit(model);
        failure.arrange();
        ASSERT_TRUE(rescueAndWait(model, frameID, owner.id)) << failure.name;
        EXPECT_EQ(model.statusMessage(), failure.expected) << failure.name;
        EXPECT_EQ(model.rescue().state().rescueBanner, failure.expected) << failure.name;
        EXPECT_TRUE(model.rescue().state().rescueingIDs.empty()) << failure.name;
        EXPECT_EQ(still(model, owner.id, 0).rescuedPath, earlier.string()) << failure.name;
        EXPECT_EQ(readFileContents(earlier), "earlier rescue") << failure.name;
        // Only the earlier file remains in the folder: no partial or temporary file from the
        // failed run.
        EXPECT_EQ(test::folderNames(earlier.parent_path()),
                  std::vector<std::string>{earlier.filename().string()})
            << failure.name;
    }
}

TEST_F(RescueControllerTest, AnAnswerThatIsNotJsonIsWordedForPeopleAndLoggedMasked) {
    const QuillmarkProject owner = project("Unreadable", "red", 1);
    AppState& model = start({owner});
    Rescue::recordConsent(false, false);
    useImageEdit(model);
    const std::string key = "sk-test-0123456789abcdef";
    // A cut-off JSON body that contains the key.
    server.answer("/v1/images/edits", {200, "{\"data\":\"" + key + "\n"});

    ASSERT_TRUE(rescueAndWait(model, owner.frames[0].id, owner.id));

    const std::string sentence = "The image-edit service sent an answer Quillmark could not read.";
    EXPECT_EQ(model.statusMessage(), sentence);
    EXPECT_EQ(model.rescue().state().rescueBanner, sentence);
    // The most recent log entry names the JSON failure but not the key.
    const std::string logged = StudioLog::logFileTail(1);
    EXPECT_NE(logged.find("could not be read as JSON"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(key), std::string::npos) << logged;
}

// Starts a second local Rescue of the same still while the first is running.
TEST_F(RescueControllerTest, TwoLocalRunsOfOneStillBothFinishAndLeaveOnlyTheRescuedFile) {
    const QuillmarkProject owner = project("Twice", "red", 1);
    AppState& model = start({owner});
    Rescue::recordConsent(false, true);
    useLocalModel(model);
    const Uuid frameID = owner.frames[0].id;
    int ended = 0;
    model.rescue().performRescue(frameID, false, owner.id, [&] { ++ended; });
    model.rescue().performRescue(frameID, false, owner.id, [&] { ++ended; });
    // The in-progress set holds the still once, not once per run.
    EXPECT_EQ(model.rescue().state().rescueingIDs.count(frameID), 1u);
    ASSERT_TRUE(test::runEventsUntil([&] { return ended == 2; }, std::chrono::seconds(30)));

    const fs::path file = Rescue::rescuedFileURL(model.folders().cacheRoot(owner), frameID);
    // Both runs end with one file in the folder, the tool's 96 × 64 picture, and the still
    // pointing at it.
    EXPECT_EQ(test::folderNames(file.parent_path()), std::vector<std::string>{file.filename().string()});
    EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), QSize(96, 64));
    EXPECT_EQ(still(model, owner.id, 0).rescuedPath, file.string());
    EXPECT_TRUE(model.rescue().state().rescueingIDs.empty());
    EXPECT_EQ(model.statusMessage(), Rescue::savedStatus);
}

} // namespace
} // namespace quillmark
