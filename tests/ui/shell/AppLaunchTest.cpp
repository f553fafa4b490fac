/*
 * Starts the whole application in a temporary home and checks how files from this and later
 * launches reach it. Later launches use SingleInstance::handOff on the running app's server name.
 * The launch queue holds their file lists until the library load finishes, then delivers each list
 * through options.openFiles. To keep the load running, the frame-ranking engine is replaced by one
 * that waits on a promise. Other tests cover how the main window is brought back, its size against
 * the screen, and the settings, close and quit shortcuts.
 */
#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLocalSocket>
#include <QScreen>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "ui/sheets/SettingsWindow.h"
#include "ui/shell/AppFixture.h"
#include "ui/shell/LaunchQueue.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowOpener.h"
#include "ui/shell/SingleInstance.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using Launches = std::vector<std::vector<fs::path>>;

class AppLaunchTest : public test::AppTest {};

TEST_F(AppLaunchTest, FilesOfLaterLaunchesWaitForTheLibraryAndArriveOnceInOrder) {
    // A stored project with a still makes the load rank stills on its
    // worker; holding that ranking holds the load, so the launches surely
    // come first.
    QuillmarkProject stored = test::namedProject("Stored");
    // One stored still makes the load call rankFrames, which is where the gate holds it.
    stored.frames.push_back(CandidateFrame{});
    PersistedState library;
    library.projects = {stored};
    test::writeLibrary(library);
    std::promise<void> gate;
    // A shared_future can be copied into the engine lambda and waited on from the load worker.
    std::shared_future<void> opened = gate.get_future().share();

    Launches delivered;
    QuillmarkAppOptions options = this->options();
    options.openFiles = [&](const std::vector<fs::path>& files) { delivered.push_back(files); };
    options.adjustServices = [opened](AppServices& services) {
        services.engines.rankFrames = [opened](std::vector<CandidateFrame> frames) {
            opened.wait();
            return frames;
        };
    };
    QuillmarkApp& running = launch(options);

    const fs::path first = temp.home() / "first master.mp4";
    const fs::path second = temp.home() / "second song.wav";
    SingleInstance laterLaunch(options.serverName);
    ASSERT_TRUE(laterLaunch.handOff({first}));
    ASSERT_TRUE(laterLaunch.handOff({second}));
    // Both hand-offs are queued as separate launches while the load is held, and none is delivered
    // yet.
    ASSERT_TRUE(test::runEventsUntil([&] { return running.launchQueue().waitingLaunches() == 2; }));
    EXPECT_TRUE(delivered.empty());
    EXPECT_FALSE(running.model().libraryFile().libraryLoaded);

    gate.set_value();
    ASSERT_TRUE(test::runEventsUntil([&] { return running.model().libraryFile().libraryLoaded; }));
    // Deliveries queued when the load finished are drained before the check.
    test::runPendingEvents();
    // Each launch arrives once, in the order it was handed off, as its own file list.
    EXPECT_EQ(delivered, (Launches{{first}, {second}}));

    // After the load a launch goes straight through.
    const fs::path third = temp.home() / "third.mov";
    ASSERT_TRUE(laterLaunch.handOff({third}));
    ASSERT_TRUE(test::runEventsUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered.back(), std::vector<fs::path>{third});
}

TEST_F(AppLaunchTest, ThisLaunchsFilesGoToTheModelsIntakeAfterTheLoad) {
    // Built on the stack and started by hand, so start() receives this launch's own files.
    QuillmarkApp running(options());
    const fs::path notMedia = test::writeTextFile(temp.home() / "notes.txt", "not a video");
    running.start({notMedia});
    // Right after start the launch waits in the queue, since the library is not loaded yet.
    EXPECT_EQ(running.launchQueue().waitingLaunches(), 1u);
    ASSERT_TRUE(test::runEventsUntil([&] { return running.model().libraryFile().libraryLoaded; }));
    // The intake reports what it cannot use in the status line.
    EXPECT_TRUE(test::runEventsUntil([&] { return !running.model().statusMessage().empty(); }));
    EXPECT_EQ(running.launchQueue().waitingLaunches(), 0u);
}

TEST_F(AppLaunchTest, ALaunchWithoutFilesBringsTheClosedWindowBack) {
    QuillmarkApp& running = launchLoaded();
    MainWindow& window = running.mainWindow();
    ASSERT_TRUE(window.isVisible());
    // Closing the last window does not quit, so a later launch has a running app to show the
    // window.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    window.close();
    ASSERT_FALSE(window.isVisible());

    SingleInstance laterLaunch(options().serverName);
    // A launch with no files brings the closed window back and leaves nothing queued.
    ASSERT_TRUE(laterLaunch.handOff({}));
    EXPECT_TRUE(test::runEventsUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(running.launchQueue().waitingLaunches(), 0u);
}

TEST_F(AppLaunchTest, BringingTheMainWindowFrontRestoresOrReopensIt) {
    QuillmarkApp& running = launchLoaded();
    MainWindow& window = running.mainWindow();
    QWidget& settings = running.settingsWindow();
    QWidget preferences(nullptr, Qt::Window);
    preferences.setWindowTitle("Preferences");
    QDialog panel;

    int reopened = 0;
    // The opener is replaced with a counter, so the test can tell a restore from a reopen.
    mainWindowOpener() = [&] {
        ++reopened;
        window.show();
    };

    // Minimised is restored without reopening. Closed, or closed with only settings, a Preferences
    // window and a dialog showing, reopens exactly once.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int reopens;
    };
    const std::vector<Case> cases{
        {"minimised",
         [&] {
             window.show();
             window.showMinimized();
         },
         0},
        {"closed", [&] { window.close(); }, 1},
        {"only settings, preferences and a dialog open",
         [&] {
             window.close();
             settings.show();
             preferences.show();
             panel.show();
         },
         1},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        reopened = 0;
        scenario.arrange();
        test::runPendingEvents();
        bringMainWindowFront();
        test::runPendingEvents();
        EXPECT_EQ(reopened, scenario.reopens);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        // Of all top-level widgets, frontableMainWindow picks the main window, not settings,
        // Preferences or the dialog.
        EXPECT_EQ(frontableMainWindow(QApplication::topLevelWidgets()), &window);
        // The other windows are hidden, so the next case starts from its own arrangement.
        settings.hide();
        preferences.hide();
        panel.hide();
    }
}

TEST_F(AppLaunchTest, TheWindowKeepsItsSizesWithinTheScreen) {
    struct Case {
        QSize wanted, available, fitted;
    };
    // Each side is capped by the available size: 1480x920 on a 1366x768 screen gives 1366x768, and
    // an empty available size leaves the wanted size as it is.
    for (const Case& size :
         {Case{{1480, 920}, {1920, 1080}, {1480, 920}}, Case{{1480, 920}, {1366, 768}, {1366, 768}},
          Case{{1280, 800}, {1280, 700}, {1280, 700}}, Case{{1480, 920}, {}, {1480, 920}}})
        EXPECT_EQ(fittedWindowSize(size.wanted, size.available), size.fitted);

    QuillmarkApp& running = launchLoaded();
    const QSize available = running.mainWindow().screen()->availableSize();
    // The window's minimum is 1280x800 fitted to the screen it is on.
    EXPECT_EQ(running.mainWindow().minimumSize(), fittedWindowSize({1280, 800}, available));
    EXPECT_EQ(running.mainWindow().windowTitle(), "Quillmark");
}

TEST_F(AppLaunchTest, CtrlCommaOpensSettingsAndCtrlWClosesEachWindow) {
    QuillmarkApp& running = launchLoaded();
    auto& settings = running.settingsWindow();
    EXPECT_EQ(running.settingsAction()->shortcut(), QKeySequence("Ctrl+,"));
    EXPECT_EQ(running.closeAction()->shortcut(), QKeySequence("Ctrl+W"));
    EXPECT_EQ(running.quitAction()->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_TRUE(running.mainWindow().actions().contains(running.settingsAction()));
    // The quit action is also added to the settings window, so Ctrl+Q works from there.
    EXPECT_TRUE(settings.actions().contains(running.quitAction()));

    running.settingsAction()->trigger();
    EXPECT_TRUE(settings.isVisible());
    // Opening settings sets the sheet flag, and closing the window clears it again.
    EXPECT_TRUE(running.model().sheets().isShowingSettings);
    EXPECT_EQ(settings.windowTitle(), "Settings");
    // 920 wide, cut to the screen as every studio window is (the offscreen
    // screen is narrower).
    const int available = settings.screen()->availableGeometry().width();
    EXPECT_EQ(settings.minimumWidth(), std::min(920, available));

    settings.close();
    EXPECT_FALSE(running.model().sheets().isShowingSettings);
    running.closeAction()->trigger();
    EXPECT_FALSE(running.mainWindow().isVisible());
    // Ctrl+W closes the main window, but exitEventLoop is not called.
    EXPECT_EQ(loopExits, 0) << "closing the last window does not quit";
}

} // namespace
} // namespace quillmark
