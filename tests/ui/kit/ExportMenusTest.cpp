// The export menus as a user opens them: built when they are about to show,
// so a changed setting shows at the next opening, and each item reaching
// the model's controllers. Pictures of both appearances go to "shots/" under
// the build folder (and QM_SHOT_DIR when set).

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "app/AppState.h"
#include "app/rescue/RescueController.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/RecordingRevealer.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/ExportMenus.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {

// Opens real QMenus as a user would and checks what the export builders put in them. fillOnShow
// gives each menu a callback that fills it as it opens, so the tests pop menus up, find items by "
// > "-joined title paths and trigger them. They then read the AppState model's reaction: its
// sheets, its status message and the paths the RecordingRevealer recorded. startWith must run
// first: it writes a one-project library, wires the revealer and the studio appearance hook, and
// returns the loaded model. saveShot keeps grabs of both appearances for inspection.
QAction* action(QMenu& menu, const QString& path) {
    QMenu* current = &menu;
    // "Export Still > Export at Original" splits into two steps: the first matches a top-level
    // item whose submenu becomes current, and the second is looked up in that submenu.
    const QStringList steps = path.split(" > ");
    for (int i = 0; i < steps.size(); ++i)
        for (QAction* each : current->actions()) {
            if (each->text() != steps[i])
                continue;
            // Only the last step returns an action; a match on an earlier step descends into its
            // submenu instead.
            if (i + 1 == steps.size())
                return each;
            current = each->menu();
            break;
        }
    // A null result is how tests check that an item is absent.
    return nullptr;
}

QStringList titles(const QMenu& menu) {
    // Separators come out as "—", so an expected list can show where a divider falls.
    QStringList list;
    for (const QAction* each : menu.actions())
        list << (each->isSeparator() ? "—" : each->text());
    return list;
}

void open(QMenu& menu) {
    // popup does not block, unlike exec, and running pending events lets the show-time fill happen
    // before the test reads the menu.
    menu.popup(QPoint(20, 20));
    test::runPendingEvents();
}

void saveShot(const QImage& picture, const std::string& name) {
    // Shots always go to "shots" under the working folder; QM_SHOT_DIR adds a second copy only
    // when it is set and not empty.
    std::vector<std::filesystem::path> folders{std::filesystem::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (const auto& folder : folders) {
        // Creates the folder first so the first save also works in a fresh build folder.
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string())));
    }
}

class ExportMenusTest : public test::AppearanceRestoringTest {
  protected:
    AppState& startWith(QuillmarkProject project) {
        PersistedState stored;
        stored.projects = {std::move(project)};
        test::writeLibrary(stored);
        AppServices services;
        // The fixture's revealer records every reveal request, so a test can check exactly which
        // paths a menu item asked to show.
        services.seams.revealer = &revealer;
        // Routing the appearance engine to the studio appearance makes model.setAppearance change
        // the real look that the shots capture.
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        return harness.startLoaded(services);
    }

    RecordingRevealer revealer;
};

TEST_F(ExportMenusTest, AStillMenuIsBuiltAsItOpensAndItsItemsReachTheModel) {
    CandidateFrame still;
    still.id = Uuid::random();
    still.timestamp = 4;
    QuillmarkProject project = test::namedProject("Menus");
    project.frames = {still};
    AppState& model = startWith(project);

    QMenu menu;
    fillOnShow(menu, [&](QMenu& target) {
        addStillExportItems(target, model, StillMenuInput{3, FrameCropMode::source, std::nullopt, true});
    });
    // Proves that adding the fill callback builds nothing by itself.
    EXPECT_TRUE(menu.isEmpty()) << "nothing is built before the menu opens";
    open(menu);
    EXPECT_EQ(titles(menu), (QStringList{"Export the pack…", "Creative upscale", "Export Still",
                                         "Export Proof Still", "Export Social Sizes"}));
    EXPECT_EQ(action(menu, "Export Still > Export at Original")->isEnabled(), true);
    menu.hide();

    // The options change while the menu is closed; the next opening must reflect them.
    ExportOptions options = model.exportOptions();
    options.stillUpscale = StillUpscale::metalFX;
    options.upscaleIntensity = 0.8;
    model.setExportOptions(options);
    open(menu);
    EXPECT_NE(action(menu, "Export Still > Export at Studio 2× · 80%"), nullptr)
        << "read again at the next opening";
    // A single "Creative upscale" after the second opening shows the old items were cleared before
    // the refill.
    EXPECT_EQ(titles(menu).count("Creative upscale"), 1) << "the menu is rebuilt, not appended to";

    action(menu, "Export the pack…")->trigger();
    EXPECT_TRUE(model.sheets().isShowingExport);
    action(menu, "Export Still > Print 2×")->trigger();
    // With no master loaded, the still export refuses and reports it through the status message.
    EXPECT_EQ(model.statusMessage(), "Load a master first.") << "the export's own refusal";
    menu.hide();
}

TEST_F(ExportMenusTest, WithoutAStillCreativeUpscaleOnlyLeavesAHint) {
    AppState& model = startWith(test::namedProject("Empty"));
    QMenu menu;
    fillOnShow(menu, [&](QMenu& target) {
        addStillExportItems(target, model, StillMenuInput{3, FrameCropMode::source, std::nullopt, false});
    });
    open(menu);
    action(menu, "Creative upscale")->trigger();
    EXPECT_EQ(model.statusMessage(), "Score a still at this time, then use Creative upscale.");
    // The hint is all that happens: no rescue banner is raised.
    EXPECT_FALSE(model.rescue().state().rescueBannerID);
    menu.hide();
}

TEST_F(ExportMenusTest, ASavedVersionIsRevealedInTheFileManager) {
    // A real image on disk gives the still a saved version that the menu can offer to reveal.
    const auto rescued = temp.home() / "rescued.png";
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(rescued.string())));
    CandidateFrame still;
    still.id = Uuid::random();
    still.rescuedPath = rescued.string();
    QuillmarkProject project = test::namedProject("Versions");
    project.frames = {still};
    AppState& model = startWith(project);

    QMenu menu;
    fillOnShow(menu, [&](QMenu& target) {
        // The still's id is passed here, and its frame carries a rescued path, which this test
        // needs for the saved-version items to appear.
        addStillExportItems(target, model, StillMenuInput{0, FrameCropMode::source, still.id, false});
    });
    open(menu);
    ASSERT_NE(action(menu, "Export creative upscale"), nullptr);
    QMenu* reveals = action(menu, "Reveal a saved version")->menu();
    ASSERT_FALSE(reveals->actions().isEmpty());
    reveals->actions().front()->trigger();
    ASSERT_EQ(revealer.windows.size(), 1u);
    // Exactly one reveal, holding just the rescued file.
    EXPECT_EQ(revealer.windows.front(), std::vector<std::filesystem::path>{rescued});
    menu.hide();
}

TEST_F(ExportMenusTest, ClipMenusFollowTheTickedSizesAndBothMenusLookRightInBothAppearances) {
    MotionCandidate clip;
    clip.id = Uuid::random();
    QuillmarkProject project = test::namedProject("Clips");
    project.motions = {clip};
    AppState& model = startWith(project);
    ExportOptions options = model.exportOptions();
    // Two ticked sizes give two items, then a separator and "All enabled sizes".
    options.socialFormats = {SocialFormat::igStory, SocialFormat::tiktok};
    model.setExportOptions(options);

    QMenu menu;
    fillOnShow(menu, [&](QMenu& target) { addClipExportItems(target, model, clip.id); });
    QMenu stillMenu;
    fillOnShow(stillMenu, [&](QMenu& target) {
        addStillExportItems(target, model, StillMenuInput{2, FrameCropMode::source, std::nullopt, true});
    });
    open(menu);
    EXPECT_EQ(titles(*action(menu, "Small social sizes")->menu()),
              (QStringList{"IG Story", "TikTok / Reels / Shorts", "—", "All enabled sizes"}));
    EXPECT_EQ(action(menu, "Export Clip > High-resolution MP4")->toolTip(),
              "This clip at the master frame size, with audio.");
    action(menu, "Small social sizes > All enabled sizes")->trigger();
    EXPECT_EQ(model.statusMessage(), "Load a master first.");
    menu.hide();

    // With only igFeed ticked, the test expects "Small social sizes" to be disabled at the next
    // opening.
    options.socialFormats = {SocialFormat::igFeed};
    model.setExportOptions(options);
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        open(menu);
        EXPECT_FALSE(action(menu, "Small social sizes")->isEnabled());
        QMenu* clipMenu = action(menu, "Export Clip")->menu();
        // Opens the submenu at the parent's top-right corner so both are on screen for their
        // grabs.
        clipMenu->popup(menu.geometry().topRight());
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        const QImage picture = menu.grab().toImage();
        saveShot(picture, dark ? "clip-menu-dark.png" : "clip-menu-light.png");
        saveShot(clipMenu->grab().toImage(), dark ? "clip-submenu-dark.png" : "clip-submenu-light.png");
        // The menu takes the studio canvas, not a system grey.
        const QColor corner = picture.pixelColor(picture.width() / 2, 3);
        EXPECT_LT(std::abs(corner.lightness() - StudioPalette::canvas().lightness()), 40)
            << corner.name().toStdString();
        clipMenu->hide();
        menu.hide();
        // The clip menu is hidden first, so only the still menu and its submenu are showing in
        // these shots.
        open(stillMenu);
        QMenu* stills = action(stillMenu, "Export Still")->menu();
        stills->popup(stillMenu.geometry().topRight());
        test::runPendingEvents();
        saveShot(stillMenu.grab().toImage(), dark ? "still-menu-dark.png" : "still-menu-light.png");
        saveShot(stills->grab().toImage(), dark ? "still-submenu-dark.png" : "still-submenu-light.png");
        stills->hide();
        stillMenu.hide();
    }
}

} // namespace
} // namespace quillmark
