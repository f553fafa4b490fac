// The player's picture with the lyric burn-in preview over it and the lyric
// controls under it, as a clip card stacks them, in both appearances; saved
// as pictures under the build folder ("shots/player-light.png",
// "shots/player-dark.png") and, when QM_SHOT_DIR names a folder, there too.

#include <cstdlib>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "support/EventLoop.h"
#include "support/FakeMediaBackend.h"
#include "support/MediaFixtures.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/player/ClipLyricControls.h"
#include "ui/player/ClipLyricOverlay.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/PlayerLayerView.h"

namespace quillmark {
namespace {

// Writes the picture into "shots" under the working folder and, when QM_SHOT_DIR is set and not
// empty, into that folder as well. A failed save is a non-fatal expectation that names the folder,
// so the pixel checks after it still run.
void saveShot(const QImage& picture, const std::string& name) {
    std::vector<std::filesystem::path> folders{std::filesystem::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (const auto& folder : folders) {
        // Does nothing when the folder already exists, so both appearances and repeated runs write
        // into the same folders and overwrite earlier pictures of the same name.
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string()))) << folder;
    }
}

class ClipPlayerLookTest : public test::AppearanceRestoringTest {};

// Stacks a 400×225 stage, holding the player picture and the lyric overlay, above a row with the
// lyric switch and the font menu. It then grabs the card once for each appearance and checks a few
// sampled pixels.
TEST_F(ClipPlayerLookTest, ThePictureTheBurnInAndTheControlsInBothAppearances) {
    QM_REQUIRE_FFMPEG();
    const auto still = test::makeMedia(temp.home(), "frame.png",
                                       {"-f", "lavfi", "-i", "testsrc2=size=640x360", "-frames:v", "1"});
    const QImage frame(QString::fromStdString(still.string()));
    ASSERT_FALSE(frame.isNull());

    QuillmarkProject project = test::namedProject("Look");
    MotionCandidate clip;
    clip.id = Uuid::random();
    clip.duration = 4;
    project.motions = {clip};
    PersistedState stored;
    stored.projects = {project};
    test::writeLibrary(stored);
    AppServices services;
    // Makes each model.setAppearance in the loop call applyStudioAppearance, so the widgets are
    // restyled before every grab.
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    AppState& model = harness.startLoaded(services);
    model.setSelectedProjectID(project.id);
    // The checks in the loop expect the font menu to show this serif choice as "New York".
    model.setCaptionFont(CaptionFont::serif, clip.id);

    auto backend = std::make_unique<test::FakeMediaBackend>();
    // Keeps a reference before ownership moves into the controller, so the test can still feed
    // frames through the fake later.
    test::FakeMediaBackend& fake = *backend;
    ClipPlayerController controller(
        std::move(backend), [](auto&&...) { return std::optional<bool>(); },
        [](const std::filesystem::path&) { return std::string(); });
    controller.load("/cache/clip.mp4", 0, 4);

    QWidget card;
    card.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&card);
    column->setContentsMargins(12, 12, 12, 12);
    auto* stage = new QWidget;
    stage->setFixedSize(400, 225);
    // The picture and the overlay are both children of the stage and sized to it; the overlay is
    // created second, so it is drawn above the picture.
    auto* picture = new PlayerLayerView(controller, true, false, stage);
    picture->resize(stage->size());
    auto* overlay = new ClipLyricOverlay(stage);
    overlay->resize(stage->size());
    overlay->setCaption("We run until the morning, and the city runs with us", CaptionFont::serif);
    column->addWidget(stage);
    auto* row = new QHBoxLayout;
    ClipLyricControls controls(model, clip.id, &card);
    row->addWidget(controls.lyricSwitch());
    row->addWidget(controls.fontMenu());
    row->addStretch();
    column->addLayout(row);
    card.show();
    // The still is reported only once; both appearances then draw that same frame.
    fake.reportFrame(frame);

    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        // The card's Window colour is set again after each appearance switch, because the corner
        // check below compares against StudioPalette::card() as read at that moment.
        QPalette palette = card.palette();
        palette.setColor(QPalette::Window, StudioPalette::card());
        card.setPalette(palette);
        // Lets the restyle and the reported frame reach the widgets before the card is grabbed.
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage shot = card.grab().toImage();
        saveShot(shot, dark ? "player-dark.png" : "player-light.png");

        // (4,4) lies inside the 12-pixel margin, so it samples only the card's fill.
        EXPECT_EQ(shot.pixelColor(4, 4).rgb(), StudioPalette::card().rgb());
        // Two pixels into the stage lands inside the player's picture, which must differ from the
        // card fill.
        const QPoint pictureCorner = stage->mapTo(&card, QPoint(2, 2));
        EXPECT_NE(shot.pixelColor(pictureCorner).rgb(), StudioPalette::card().rgb())
            << "the picture is drawn";
        // Three pixels inside the plate's top-left corner, mapped from overlay coordinates through
        // the stage into card coordinates; a lightness under 90 on the 0–255 scale counts as dark.
        const QPoint plate = stage->mapTo(&card, overlay->plateRect().topLeft().toPoint() + QPoint(3, 3));
        EXPECT_LT(shot.pixelColor(plate).lightness(), 90) << "the dark plate under the line";
        EXPECT_TRUE(controls.fontMenu()->isVisible());
        EXPECT_EQ(controls.fontMenu()->currentText(), QString("New York"));
    }
}

} // namespace
} // namespace quillmark
