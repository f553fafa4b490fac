// The menu bar of the whole application. Opening the menus saves pictures
// into "shots" under the build folder (and QM_SHOT_DIR when set).

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/shell/AppFixture.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MenuCommandRules.h"
#include "ui/shell/MenuCommands.h"

namespace quillmark {
namespace {

// Titles and shortcuts ("—" for a divider, "Title|Ctrl+O" with a shortcut).
QStringList entries(const QMenu& menu) {
    // PortableText writes shortcuts such as "Ctrl+O" whatever the platform, so one list holds
    // everywhere.
    QStringList list;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            list << QStringLiteral("—");
        else if (action->shortcut().isEmpty())
            list << action->text();
        else
            list << action->text() + "|" + action->shortcut().toString(QKeySequence::PortableText);
    }
    return list;
}

// Returns the first item whose text matches exactly. Otherwise ADD_FAILURE marks the test failed
// without stopping it, and nullptr is returned.
QAction* item(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    ADD_FAILURE() << "no item " << title.toStdString();
    return nullptr;
}

class MenuCommandsTest : public test::AppTest {
  protected:
    // Writes a library holding the given projects, launches the app on it, and makes the main
    // window active so key shortcuts reach it. Pending events are then run.
    QuillmarkApp& start(std::vector<QuillmarkProject> projects = {test::namedProject("Menus")}) {
        PersistedState stored;
        stored.projects = std::move(projects);
        test::writeLibrary(stored);
        QuillmarkApp& running = launchLoaded();
        running.mainWindow().activateWindow();
        QApplication::setActiveWindow(&running.mainWindow());
        test::runPendingEvents();
        return running;
    }
    MenuCommands& menus() { return app->menuCommands(); }
};

TEST_F(MenuCommandsTest, MenusListTheirItemsInOrderWithTheirShortcuts) {
    QuillmarkApp& running = start();
    QStringList bar;
    for (const QAction* action : running.mainWindow().menuBar()->actions())
        bar << action->text();
    // The top-level menus in their order.
    EXPECT_EQ(bar, (QStringList{"File", "Edit", "Review", "Project", "Window"}));

    EXPECT_EQ(entries(*menus().fileMenu()),
              (QStringList{"New Project|Ctrl+N", "New projects from videos…|Ctrl+Alt+O", "—",
                           "Settings…|Ctrl+,", "—", "Close|Ctrl+W", "—", "Quit Quillmark|Ctrl+Q"}));
    // The application's own actions, not copies on the same keys.
    const QList<QAction*> file = menus().fileMenu()->actions();
    EXPECT_TRUE(file.contains(running.settingsAction()));
    EXPECT_TRUE(file.contains(running.closeAction()));
    EXPECT_TRUE(file.contains(running.quitAction()));
    EXPECT_EQ(entries(*menus().editMenu()), (QStringList{"Undo|Ctrl+Z", "Redo|Ctrl+Shift+Z"}));
    EXPECT_EQ(entries(*menus().reviewMenu()), (QStringList{"Keep / Reject", "Toggle Hero"}));
    EXPECT_EQ(entries(*menus().projectMenu()), (QStringList{"New projects from videos…",
                                                            "Choose Master…|Ctrl+O",
                                                            "Choose Song…|Ctrl+Shift+O",
                                                            "Add clips to this project…",
                                                            "Run pack|Ctrl+R",
                                                            "Generate heroes",
                                                            "Generate stills",
                                                            "Analyze best moments",
                                                            "Generate clips",
                                                            "Generate social verticals|Ctrl+B",
                                                            "Add versions",
                                                            "Replace batch",
                                                            "Split stems",
                                                            "Split stems + Transcribe lyrics",
                                                            "Analyze timeline",
                                                            "—",
                                                            "Export the pack…|Ctrl+E",
                                                            "Export Still",
                                                            "Export Social Sizes",
                                                            "Export all videos",
                                                            "Export all videos and photos",
                                                            "Export Clip",
                                                            "Share pack…",
                                                            "Export Social Clips…|Ctrl+Shift+E",
                                                            "—",
                                                            "Choose Project Cache…",
                                                            "Inherit App Cache"}));
    // "Export Clip" is not a plain command; it carries the export-clip submenu.
    EXPECT_EQ(item(*menus().projectMenu(), "Export Clip")->menu(), menus().exportClipMenu());
    EXPECT_EQ(entries(*menus().windowMenu()), QStringList{"Quillmark"});

    // No two actions of the main window answer the same keys.
    std::map<QString, int> keys;
    // Collects the main window and every menu under it. Each action is counted once by its
    // shortcut text, even when several holders list it. Every shortcut must then occur exactly
    // once; only each action's first shortcut is compared.
    std::vector<const QWidget*> holders{&running.mainWindow()};
    for (const QMenu* menu : running.mainWindow().findChildren<QMenu*>())
        holders.push_back(menu);
    QSet<const QAction*> seen;
    for (const QWidget* holder : holders)
        for (const QAction* action : holder->actions())
            if (!seen.contains(action) && !action->shortcut().isEmpty()) {
                seen.insert(action);
                ++keys[action->shortcut().toString()];
            }
    for (const auto& [sequence, count] : keys)
        EXPECT_EQ(count, 1) << sequence.toStdString();
}

// The helper folds over member pointers, setting each named switch on a default job. Comparing
// against it shows that every other field keeps its default.
TEST(MenuCommandRulesTest, JobItemsSetOnlyTheirSwitches) {
    const auto job = [](auto... switches) {
        PackJob expected;
        (..., (expected.*switches = true));
        return expected;
    };
    EXPECT_EQ(menuPackJob(MenuJob::addVersions), job(&PackJob::socialAdd));
    EXPECT_EQ(menuPackJob(MenuJob::replaceBatch), job(&PackJob::socialReplace));
    EXPECT_EQ(menuPackJob(MenuJob::splitStems), job(&PackJob::stems, &PackJob::forceStems));
    EXPECT_EQ(menuPackJob(MenuJob::splitStemsAndTranscribe),
              job(&PackJob::stems, &PackJob::transcribe, &PackJob::forceStems, &PackJob::forceTranscribe,
                  &PackJob::timeline));
    // None of the four menu jobs asks for a person print or a person.
    for (MenuJob each : {MenuJob::addVersions, MenuJob::replaceBatch, MenuJob::splitStems,
                         MenuJob::splitStemsAndTranscribe}) {
        EXPECT_FALSE(menuPackJob(each).personPrint);
        EXPECT_FALSE(menuPackJob(each).personID);
    }
}

// High-resolution MP4 and GIF always come first. IG Feed and YT Thumb add no entry, so a list of
// only those gives two items.
TEST(MenuCommandRulesTest, ExportClipListsTheEnabledClipSizesInTheOptionsOrder) {
    ExportOptions none;
    none.socialFormats = {SocialFormat::igFeed, SocialFormat::ytThumb};
    EXPECT_EQ(exportClipEntries(none),
              (std::vector<ClipExportEntry>{{"High-resolution MP4", ClipExportKind::sourceMP4()},
                                            {"GIF", ClipExportKind::gif()}}));
    ExportOptions some;
    // Of these three sizes, only Spotify Canvas and IG Story are listed, at positions 2 and 3, in
    // the order the options give them.
    some.socialFormats = {SocialFormat::spotifyCanvas, SocialFormat::igFeed, SocialFormat::igStory};
    const std::vector<ClipExportEntry> listed = exportClipEntries(some);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[2],
              (ClipExportEntry{"Spotify Canvas", ClipExportKind::social(SocialFormat::spotifyCanvas)}));
    EXPECT_EQ(listed[3], (ClipExportEntry{"IG Story", ClipExportKind::social(SocialFormat::igStory)}));
}

// Emitting aboutToShow stands for opening the menu, which rebuilds its entries from the current
// options each time.
TEST_F(MenuCommandsTest, ExportClipFollowsTheOptionsEachTimeItOpens) {
    QuillmarkApp& running = start();
    ExportOptions options = running.model().exportOptions();
    options.socialFormats = {SocialFormat::tiktok};
    running.model().setExportOptions(options);
    emit menus().exportClipMenu()->aboutToShow();
    EXPECT_EQ(entries(*menus().exportClipMenu()),
              (QStringList{"High-resolution MP4", "GIF", "TikTok / Reels / Shorts"}));
    options.socialFormats = {SocialFormat::igFeed};
    running.model().setExportOptions(options);
    emit menus().exportClipMenu()->aboutToShow();
    EXPECT_EQ(entries(*menus().exportClipMenu()), (QStringList{"High-resolution MP4", "GIF"}));
}

// Each item stays enabled even when it cannot run, and triggering it puts the reason in the
// status.
TEST_F(MenuCommandsTest, ItemsStayEnabledAndTheActionsSayWhyTheyRefuse) {
    QuillmarkApp& running = start();
    AppState& model = running.model();
    struct Case {
        QMenu* menu;
        QString title;
        std::string status;
    };
    const std::vector<Case> cases = {
        {menus().projectMenu(), "Export Still", "Load a master first."},
        {menus().projectMenu(), "Run pack", "Add a video master or a song (MP3/WAV/M4A), then Run pack."},
        {menus().projectMenu(), "Split stems", "Add a video master or a song (MP3/WAV/M4A), then Run pack."},
        {menus().exportClipMenu(), "GIF", "Keep a clip first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The status is cleared first, so the wait below sees this item's own message.
        model.setStatus("");
        QAction* action = item(*c.menu, c.title);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(test::runEventsUntil([&] { return !model.statusMessage().empty(); }));
        EXPECT_EQ(model.statusMessage(), c.status);
    }
    // Each pair holds a menu title and a member pointer to the sheet flag that triggering the item
    // must raise.
    for (const auto& [title, flag] : std::vector<std::pair<QString, bool SheetState::*>>{
             {"Export the pack…", &SheetState::isShowingExport},
             {"Share pack…", &SheetState::isShowingShare}}) {
        item(*menus().projectMenu(), title)->trigger();
        EXPECT_TRUE(model.sheets().*flag) << title.toStdString();
    }
}

TEST_F(MenuCommandsTest, UndoAndRedoFollowTheStackAndRaiseTheToken) {
    QuillmarkProject project = test::namedProject("Undo");
    CandidateFrame frame;
    frame.id = Uuid::random();
    project.frames = {frame};
    // A project with one identified frame, so "Toggle Hero" has a focused frame to act on.
    QuillmarkApp& running = start({project});
    AppState& model = running.model();
    QAction* undo = menus().undoAction();
    QAction* redo = menus().redoAction();
    // Both start disabled with an empty stack.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    model.setReviewFocusID(frame.id);
    item(*menus().reviewMenu(), "Toggle Hero")->trigger();
    EXPECT_TRUE(model.selectedProject()->frames[0].isHero);
    EXPECT_TRUE(undo->isEnabled());

    const std::uint64_t token = model.review().undoToken;
    // Undo by Ctrl+Z on the main window, which must raise the undo token as well as revert the
    // hero.
    QTest::keyClick(&running.mainWindow(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(model.selectedProject()->frames[0].isHero);
    EXPECT_GT(model.review().undoToken, token);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    // Redo through the action restores the hero and empties the redo side.
    redo->trigger();
    EXPECT_TRUE(model.selectedProject()->frames[0].isHero);
    EXPECT_FALSE(redo->isEnabled());
}

// Each menu open, in the light and the dark look.
TEST_F(MenuCommandsTest, MenusLook) {
    // The palette and appearance are kept here and restored at the end, so later tests in the same
    // process see the originals.
    const QPalette paletteBefore = QApplication::palette();
    const QuillmarkAppearance appearanceBefore = currentAppearance();
    QuillmarkApp& running = start();
    std::vector<std::filesystem::path> folders{std::filesystem::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (bool dark : {false, true}) {
        running.model().setAppearance(dark ? QuillmarkAppearance::dark : QuillmarkAppearance::light);
        test::runPendingEvents();
        for (QMenu* menu : {menus().fileMenu(), menus().editMenu(), menus().reviewMenu(),
                            menus().projectMenu(), menus().exportClipMenu(), menus().windowMenu()}) {
            // Each menu is popped up at (20, 20) and grabbed.
            menu->popup(QPoint(20, 20));
            test::runPendingEvents();
            const QImage shot = menu->grab().toImage();
            ASSERT_FALSE(shot.isNull());
            EXPECT_GT(shot.height(), 20);
            // The menu is drawn on the look's own window colour.
            const QColor corner = shot.pixelColor(shot.width() / 2, 2);
            // Near the top of the menu, the pixel is dark in the dark look and light in the light
            // one.
            EXPECT_EQ(corner.lightness() < 128, dark) << menu->title().toStdString();
            // The name is lowercased with spaces turned into dashes, so "Project" in the light
            // look becomes menu-project-light.png.
            const std::string name = "menu-" + menu->title().toLower().replace(' ', '-').toStdString() +
                                     (dark ? "-dark" : "-light") + ".png";
            for (const auto& folder : folders) {
                std::filesystem::create_directories(folder);
                EXPECT_TRUE(shot.save(QString::fromStdString((folder / name).string())));
            }
            // Hidden before the next menu pops up.
            menu->hide();
        }
    }
    running.model().setAppearance(appearanceBefore);
    QApplication::setPalette(paletteBefore);
}

} // namespace
} // namespace quillmark
