// Light and dark shots of the still inspector over a real master: the sheet
// with a 4:5 canvas, the whole-window layer and a rescued still's compare.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <QDialog>

#include "../kit/AppearanceRestoringTest.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioIconButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/review/ReviewSelection.h"
#include "ui/sheets/FrameInspector.h"
#include "ui/sheets/InspectorCropCanvas.h"
#include "ui/sheets/RescueComparePane.h"
#include "ui/shell/InspectorPresenter.h"
#include "ui/shell/KeyMonitor.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Builds a two-still project over a 3 s test-pattern master made with ffmpeg, then for the light
// appearance and then the dark one opens the first still in a sheet, checks its 4:5 crop canvas
// and its corner colour, moves the same inspector into the whole-window layer, and steps to the
// second still, whose rescued picture brings up the compare pane. A fresh window, ReviewSelection
// and InspectorPresenter are built on each pass, while the model, KeyMonitors and playback session
// persist across both. saveShot writes a grab only when QM_SHOT_DIR names a non-empty folder,
// creating the folder first.
void saveShot(const QImage& picture, const std::string& name) {
    if (const char* folder = std::getenv("QM_SHOT_DIR"); folder && *folder) {
        fs::create_directories(folder);
        EXPECT_TRUE(picture.save(QString::fromStdString((fs::path(folder) / name).string())));
    }
}

// Adds nothing of its own; temp and harness, used in the test, come from the base fixture.
class FrameInspectorLookTest : public test::AppearanceRestoringTest {};

TEST_F(FrameInspectorLookTest, SheetLayerAndCompareInBothAppearances) {
    if (!test::mediaToolsAvailable())
        GTEST_SKIP() << "ffmpeg is needed for a real master";
    QuillmarkProject project = test::namedProject("Harbour Lights");
    project.sourceWidth = 640;
    project.sourceHeight = 360;
    // The master is 640×360 at 25 fps, matching the source size set just above, and lasts 3 s, so
    // both still timestamps fall inside it.
    project.sourceBookmark = makeBookmark(
        test::makeMedia(temp.home(), "master.mp4",
                        test::args({{"-f", "lavfi", "-i", "testsrc2=duration=3:size=640x360:rate=25"},
                                    {"-c:v", "libx264", "-pix_fmt", "yuv420p"}})));
    const fs::path rescued = temp.home() / "rescued.png";
    // The rescued picture is a flat colour at 1280×720, twice the master's size, and is written to
    // disk so the second still can point at it.
    QImage creative(1280, 720, QImage::Format_RGB32);
    creative.fill(QColor(196, 120, 60));
    ASSERT_TRUE(creative.save(QString::fromStdString(rescued.string())));
    // Index 0 gives a portrait still at 0.6 s with a lyric; index 1 gives an auto-crop still at
    // 1.6 s carrying the rescued path, which is what the compare step later needs.
    for (int index = 0; index < 2; ++index) {
        CandidateFrame still;
        still.id = Uuid::random();
        still.timestamp = 0.6 + index;
        still.isSelected = true;
        still.lyric = index == 0 ? "city lights are calling" : "";
        still.scores.sharpness = 0.8;
        still.scores.aesthetic = 0.8;
        still.scores.lumaMean = 0.5;
        still.cropMode = index == 0 ? FrameCropMode::portrait : FrameCropMode::autoCrop;
        if (index == 1)
            still.rescuedPath = rescued.string();
        project.frames.push_back(still);
    }
    PersistedState stored;
    stored.projects = {project};
    test::writeLibrary(stored);
    AppServices services;
    // Without this hook, setAppearance would change the model's value but would not restyle the
    // application, and the palette check would compare against the wrong colours.
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    AppState& model = harness.startLoaded(services);

    KeyMonitors keys;
    ClipPlaybackSession playback;
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        // Letting the appearance change land first means the widgets below are built under the new
        // palette.
        test::runPendingEvents();
        const std::string suffix = appearance == QuillmarkAppearance::dark ? "-dark.png" : "-light.png";
        SCOPED_TRACE(suffix);
        QWidget window;
        window.resize(1280, 860);
        window.show();
        ReviewSelection review(model);
        InspectorPresenter presenter(model, review, playback, keys, &window);
        const std::vector<CandidateFrame> stills = review.inspectableStills();
        ASSERT_EQ(stills.size(), 2u);

        // The first still is the portrait one, so the crop canvas is expected to use a 4:5 aspect.
        review.inspectStill(stills[0].id);
        FrameInspector* inspector = presenter.stillInspector();
        ASSERT_NE(inspector, nullptr);
        ASSERT_TRUE(test::runEventsUntil(
            [&] { return !inspector->isLoading() && inspector->cropCanvas() != nullptr; },
            std::chrono::seconds(30)));
        test::runPendingEvents();
        // Portrait is 4:5, so the aspect is 4/5 = 0.8; the drawn rect is checked with a looser
        // 0.02 because its sides are whole pixels.
        EXPECT_NEAR(inspector->cropCanvas()->aspect(), 0.8, 1e-9);
        const QRect canvas = inspector->cropCanvas()->canvasRect();
        EXPECT_NEAR(static_cast<double>(canvas.width()) / canvas.height(), 0.8, 0.02);
        const QImage sheet = presenter.stillSheet()->grab().toImage();
        saveShot(sheet, "still-inspector-sheet" + suffix);
        // The sheet's corner should show the current palette's window background, so this check
        // runs once per appearance.
        EXPECT_EQ(sheet.pixelColor(2, 2).rgb(), StudioPalette::windowBackground().rgb());

        // Switching to the whole window can start a new load, which is why loading is awaited
        // again before the grab.
        inspector->fullScreenButton()->click();
        ASSERT_NE(presenter.stillLayer(), nullptr);
        ASSERT_TRUE(test::runEventsUntil([&] { return !inspector->isLoading(); }, std::chrono::seconds(30)));
        test::runPendingEvents();
        saveShot(window.grab().toImage(), "still-inspector-layer" + suffix);

        // Stepping on reaches the second still, and its rescued path is what makes a compare pane
        // appear.
        inspector->nextButton()->click();
        ASSERT_TRUE(test::runEventsUntil(
            [&] { return inspector->comparePane() != nullptr && !inspector->isLoading(); },
            std::chrono::seconds(30)));
        test::runPendingEvents();
        saveShot(window.grab().toImage(), "still-inspector-compare" + suffix);
        // The inspection is cleared while the window and presenter are still alive; they are
        // destroyed at the end of this pass, and the next pass builds fresh ones.
        review.setInspectedFrameID(std::nullopt);
        test::runPendingEvents();
    }
}

} // namespace
} // namespace quillmark
