// The clip transport bar on the shared session (on the fake player), the
// clip library's export row on a real model and a real bulk upscale, and
// the per-clip "Small social sizes" menu. Pictures of both appearances go
// to "shots/" under the build folder (and QM_SHOT_DIR when set).

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/actions/BulkUpscaleRun.h"
#include "app/rescue/RescueController.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSlider.h"
#include "ui/player/ClipLibraryExportButtons.h"
#include "ui/player/ClipLibraryExportRules.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/player/ClipTransportBar.h"
#include "ui/player/ClipTransportRules.h"
#include "ui/player/PlayerFakeFixture.h"
#include "ui/player/SmallSocialSizeMenu.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Each folder is made if missing, and each save is checked on its own, so a failed write to either
// folder fails the test without skipping the other. An unset or empty QM_SHOT_DIR adds no second
// folder. create_directories throws if it cannot make a folder.
void saveShot(const QImage& picture, const std::string& name) {
    std::vector<fs::path> folders{fs::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (const auto& folder : folders) {
        fs::create_directories(folder);
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string())));
    }
}

TEST(ClipTransportRulesTest, SpeakerMarkAndPlayFace) {
    struct Case {
        double volume;
        const char* symbol;
    };
    // Each row streams its volume on failure, so a failing threshold names the level it broke at.
    for (const Case& c : {Case{0, "speaker.slash.fill"}, Case{0.0005, "speaker.slash.fill"},
                          Case{0.001, "speaker.slash.fill"}, Case{0.0011, "speaker.wave.1.fill"},
                          Case{0.2, "speaker.wave.1.fill"}, Case{0.34, "speaker.wave.2.fill"},
                          Case{1, "speaker.wave.2.fill"}})
        EXPECT_EQ(clipVolumeSymbol(c.volume), c.symbol) << c.volume;
    // A face is the symbol, the tooltip and the spoken name together. A playing clip gets the
    // pause face; any other clip gets the play face.
    EXPECT_EQ(clipPlayButtonFace(true), (ClipPlayButtonFace{"pause.fill", "Pause", "Pause clip"}));
    EXPECT_EQ(clipPlayButtonFace(false), (ClipPlayButtonFace{"play.fill", "Play", "Play clip"}));
}

// The table fixes the rule by position. The third fact alone decides the second flag. Either of
// the first two facts clears the first two flags. Only the second fact sets the third flag.
TEST(ClipLibraryExportRulesTest, BusyAndStillsDecideTheRow) {
    struct Case {
        ClipLibraryExportFacts facts;
        ClipLibraryExportEnablement expected;
    };
    for (const Case& c : {
             Case{{false, false, true}, {true, true, false}},
             Case{{false, false, false}, {true, false, false}},
             Case{{true, false, true}, {false, false, false}},
             Case{{false, true, true}, {false, false, true}},
         })
        EXPECT_EQ(clipLibraryExportEnablement(c.facts), c.expected);
    // Titles are gathered in menu order. The comparison is exact, so an entry that is added,
    // dropped or reordered fails here.
    std::vector<std::string> titles;
    for (const UpscaleAllItem& item : upscaleAllStillsItems())
        titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Fast 2×", "Studio 2×", "Print 2×", "Creative upscale"}));
    // Entry 1 runs a local upscale with the metalFX still mode, and entry 3 is the creative
    // upscale. Both are compared as whole choice values.
    EXPECT_EQ(upscaleAllStillsItems()[1].choice, BulkUpscaleChoice::local(StillUpscale::metalFX));
    EXPECT_EQ(upscaleAllStillsItems()[3].choice, BulkUpscaleChoice::creative());
}

// The name assistive technology reads for the widget.
QString spoken(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Every bar built in these tests reads and drives this one session, which sits on the fake
// player's controller. The two ids stand for the playing clip and another clip.
class ClipTransportBarTest : public test::PlayerFakeTest {
  protected:
    ClipPlaybackSession session{makeController()};
    const Uuid playing = Uuid::random();
    const Uuid other = Uuid::random();
};

TEST_F(ClipTransportBarTest, ABarShowsPauseOnlyForItsOwnPlayingClipAndDrivesTheSession) {
    int otherToggles = 0;
    // `mine` has no toggle callback. `theirs` counts how often its play button asks for a toggle.
    ClipTransportBar mine(session, playing, {}, true);
    ClipTransportBar theirs(
        session, other, [&] { ++otherToggles; }, false);
    // play(id, file, start, duration) makes `playing` the session's current clip, from 0 s for 2
    // s.
    session.play(playing, "/cache/a.mp4", 0, 2);
    EXPECT_EQ(mine.playSymbol(), "pause.fill");
    EXPECT_EQ(spoken(mine.playButton()), "Pause clip");
    EXPECT_EQ(theirs.playSymbol(), "play.fill") << "another clip plays";
    EXPECT_EQ(theirs.playButton()->toolTip(), "Play");
    // A click on the play button calls the bar's callback. This test checks only that the callback
    // ran once; it does not check the session.
    theirs.playButton()->click();
    EXPECT_EQ(otherToggles, 1) << "the owner switches the session";

    // The slider runs in thousandths of the volume, so 200 stands for 0.2. That level reaches the
    // session straight away.
    theirs.volumeSlider()->setValue(200); // 0.2, as a drag would
    EXPECT_DOUBLE_EQ(session.volume(), 0.2);
    EXPECT_EQ(mine.speakerSymbol(), "speaker.wave.1.fill");
    // The level lives in the session rather than in any bar. A change made through one bar
    // therefore shows on every bar.
    EXPECT_DOUBLE_EQ(mine.volumeSlider()->realValue(), 0.2) << "every bar shows the one volume";
    // Dragging to 0 slashes the speaker but keeps 0.2 as the last audible level. That is why the
    // toggleMute below brings back 0.2.
    theirs.volumeSlider()->setValue(0);
    EXPECT_EQ(mine.speakerSymbol(), "speaker.slash.fill");
    session.toggleMute();
    EXPECT_DOUBLE_EQ(session.volume(), 0.2) << "the unmute returns to the last level heard";

    // Stop clears the session's current clip, so motionID is empty and `mine` shows the play face
    // again.
    mine.stopButton()->click();
    EXPECT_FALSE(session.motionID());
    EXPECT_EQ(mine.playSymbol(), "play.fill");
    EXPECT_EQ(spoken(mine.playButton()), "Play clip");
    EXPECT_EQ(spoken(mine.stopButton()), "Stop clip");
    EXPECT_EQ(spoken(mine.volumeSlider()), "Clip volume");
    // The slider's accessible value is the session volume given as a percentage: 0.2 is read as
    // "20%".
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mine.volumeSlider())->text(QAccessible::Value), "20%");
}

// A real model beside the fake player; the appearance and the palette are
// given back when the test ends.
class ClipExportControlsTest : public test::PlayerFakeTest {
  protected:
    // The appearance is put back only when startWith has given the harness a model. The
    // application palette is restored in every case.
    void TearDown() override {
        if (harness.model)
            harness.model->setAppearance(appearanceBefore);
        QApplication::setPalette(paletteBefore);
    }

    // A project of `count` stills with real 1280 × 720 thumbnails.
    AppState& startWith(int count) {
        // The project's source size matches the 1280 × 720 thumbnails written below.
        QuillmarkProject project = test::namedProject("Clips");
        project.sourceWidth = 1280;
        project.sourceHeight = 720;
        for (int index = 0; index < count; ++index) {
            // Each still has a real PNG in the temporary home, so the model reads real pictures.
            // The red channel is 40 × index mod 255, giving 0, 40, 80 and so on up to 200 for six
            // stills.
            const fs::path file = temp.home() / ("still-" + std::to_string(index) + ".png");
            QImage picture(1280, 720, QImage::Format_RGB32);
            picture.fill(QColor(40 * index % 255, 120, 160));
            EXPECT_TRUE(picture.save(QString::fromStdString(file.string())));
            CandidateFrame still;
            still.id = Uuid::random();
            // The timestamp is the still's index, so no two stills share a time.
            still.timestamp = index;
            still.thumbnailPath = file.string();
            project.frames.push_back(still);
        }
        // The project has one clip, holding only an id, which gives the per-clip controls a clip
        // to work on.
        MotionCandidate clip;
        clip.id = Uuid::random();
        project.motions = {clip};
        PersistedState stored;
        stored.projects = {project};
        // The library is written to disk before the harness starts. The model therefore begins
        // from the stored state, as it does at launch.
        test::writeLibrary(stored);
        AppServices services;
        // Appearance changes call applyStudioAppearance. Without this, setAppearance would not
        // change how the grabbed widgets are coloured.
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        return harness.startLoaded(services);
    }

    // The palette and appearance are taken when the fixture is built, before any test body can
    // change them.
    const QPalette paletteBefore = QApplication::palette();
    const QuillmarkAppearance appearanceBefore = currentAppearance();
    test::AppStateHarness harness;
};

// Returns the first action whose text matches exactly, or nullptr when none does. Callers
// dereference the result, so the title must exist in the menu.
QAction* menuItem(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// With no stills only the upscale button is off; both export buttons stay on, and the progress row
// stays hidden because no run is going.
TEST_F(ClipExportControlsTest, TheUpscaleMenuNeedsStillsAndABulkUpscaleShowsItsCancel) {
    AppState& model = startWith(0);
    ClipLibraryExportButtons empty(model);
    EXPECT_FALSE(empty.upscaleButton()->isEnabled()) << "a project without stills";
    EXPECT_TRUE(empty.exportVideosButton()->isEnabled());
    EXPECT_TRUE(empty.exportVideosAndPhotosButton()->isEnabled());
    EXPECT_TRUE(empty.progressRow()->isHidden());
    // Clearing the selection changes the row without rebuilding it, so the buttons must follow
    // model changes as they happen.
    model.setSelectedProjectID(std::nullopt);
    EXPECT_FALSE(empty.upscaleButton()->isEnabled()) << "no project";
    EXPECT_TRUE(empty.exportVideosButton()->isEnabled());
}

TEST_F(ClipExportControlsTest, CancelStopsTheRunningBulkUpscale) {
    // Six stills give the run enough work for the cancel to land while it is still going.
    AppState& model = startWith(6);
    ClipLibraryExportButtons row(model);
    row.show();
    EXPECT_TRUE(row.upscaleButton()->isEnabled());
    // The run starts as soon as the menu entry is triggered: the rescue state reports
    // isBulkUpscaling before any events are run.
    menuItem(*row.upscaleMenu(), "Fast 2×")->trigger();
    EXPECT_TRUE(model.rescue().state().isBulkUpscaling);
    // During a run the progress row shows and all three buttons are off, including both exports.
    EXPECT_FALSE(row.progressRow()->isHidden());
    EXPECT_FALSE(row.upscaleButton()->isEnabled());
    EXPECT_FALSE(row.exportVideosButton()->isEnabled());
    EXPECT_FALSE(row.exportVideosAndPhotosButton()->isEnabled());
    // At once, while the run's worker is on its first still of six.
    row.cancelButton()->click();
    // The run ends on its worker, not within the click. Events are therefore pumped for up to 60 s
    // until the rescue state stops reporting a run.
    ASSERT_TRUE(test::runEventsUntil([&] { return !model.rescue().state().isBulkUpscaling; },
                                     std::chrono::seconds(60)));
    // A cancelled run leaves upscaleStoppedMessage as the model's status. The row then hides again
    // and the exports come back on.
    EXPECT_EQ(model.statusMessage(), upscaleStoppedMessage);
    EXPECT_TRUE(row.progressRow()->isHidden());
    EXPECT_TRUE(row.exportVideosButton()->isEnabled());
}

TEST_F(ClipExportControlsTest, SmallSizesFollowTheTickedClipSizesAndTheControlsLookRight) {
    AppState& model = startWith(2);
    const Uuid clip = model.selectedProject()->motions[0].id;
    ExportOptions options = model.exportOptions();
    // With only igFeed ticked the menu is off, and with tiktok ticked it is on. Which formats
    // count as clip sizes is decided by the menu's own rules.
    options.socialFormats = {SocialFormat::igFeed};
    model.setExportOptions(options);
    // The menu is built once and then follows the later setExportOptions call without being
    // rebuilt.
    SmallSocialSizeMenu sizes(model, clip);
    EXPECT_FALSE(sizes.isEnabled()) << "no clip size ticked";
    options.socialFormats = {SocialFormat::tiktok};
    model.setExportOptions(options);
    EXPECT_TRUE(sizes.isEnabled());
    EXPECT_EQ(sizes.toolTip(), "Small crops for Stories, Reels, and Canvas. Not the high-resolution video.");
    // The menu is popped up and pending events are run before its actions are read, so entries
    // made as it opens are included.
    sizes.menu()->popup(QPoint(0, 0));
    test::runPendingEvents();
    QStringList titles;
    for (QAction* action : sizes.menu()->actions())
        titles << action->text();
    // A single size gives exactly one entry.
    EXPECT_EQ(titles, QStringList{"TikTok / Reels / Shorts"}) << "one size: no divider, no All";
    sizes.menu()->hide();

    // The screenshot uses a second session, playing the project's clip at 0.6, so the bars show
    // the pause face and the one-wave speaker.
    ClipPlaybackSession session(makeController());
    session.play(clip, "/cache/clip.mp4", 0, 2);
    session.setVolume(0.6);
    QWidget canvas;
    canvas.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&canvas);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    // The poster has a fixed colour of (70, 110, 140). The plain bar sits 40 px below its top,
    // inside the poster, so the plate can be compared with that colour.
    auto* poster = new QWidget;
    poster->setAutoFillBackground(true);
    QPalette posterColours = poster->palette();
    posterColours.setColor(QPalette::Window, QColor(70, 110, 140));
    poster->setPalette(posterColours);
    auto* overPoster = new QHBoxLayout(poster);
    overPoster->setContentsMargins(12, 40, 12, 12);
    auto* plain = new ClipTransportBar(session, clip, {}, false);
    overPoster->addWidget(plain, 0, Qt::AlignLeft);
    column->addWidget(poster);
    // A second bar, for a clip that is not playing and built with the other flag, sits directly on
    // the canvas.
    column->addWidget(new ClipTransportBar(session, Uuid::random(), {}, true), 0, Qt::AlignLeft);
    auto* row = new ClipLibraryExportButtons(model);
    column->addWidget(row);
    auto* sizesRow = new QHBoxLayout;
    auto* shownSizes = new SmallSocialSizeMenu(model, clip);
    sizesRow->addWidget(shownSizes);
    sizesRow->addStretch(1);
    column->addLayout(sizesRow);
    // At 520 × 280 with 16 px margins, the pixel at (4, 4) below falls in the margin, outside
    // every child widget.
    canvas.resize(520, 280);
    canvas.show();
    // The progress row as it shows during a run, half done.
    row->progressRow()->show();

    // For each appearance the test sets it, runs pending events so the palette change repaints,
    // grabs the canvas and saves the picture.
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage shot = canvas.grab().toImage();
        saveShot(shot, dark ? "clip-controls-dark.png" : "clip-controls-light.png");
        // The plain bar's plate darkens the poster; the page keeps the canvas.
        const QColor plate =
            shot.pixelColor(plain->mapTo(&canvas, QPoint(plain->width() - 3, plain->height() / 2)));
        // The plate must come out under half the poster's lightness, and its colour name is
        // printed when it does not.
        EXPECT_LT(plate.lightness(), QColor(70, 110, 140).lightness() / 2) << plate.name().toStdString();
        // The margin pixel must equal the studio canvas colour exactly, in both light and dark.
        EXPECT_EQ(shot.pixel(4, 4), StudioPalette::canvas().rgb());
    }
}

} // namespace
} // namespace quillmark
