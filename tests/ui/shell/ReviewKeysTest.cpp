/*
 * Covers the review keyboard at three levels. reviewKeyFor is checked as a table over key,
 * modifiers, window kind and an allow-arrows flag. ReviewKeyboardMonitor is checked through
 * injected install and remove hooks and direct handleKey calls. The whole application is then
 * launched from a written library of three stills. There, real key clicks reach the focused widget
 * and are checked for keep, hero, undo and redo, arrow stepping, typing in the search field, and
 * settings windows and prompts. Each app test starts with start(), which records the still ids in
 * order for later checks.
 */
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "ui/review/ReviewBar.h"
#include "ui/review/ReviewKeyboardMonitor.h"
#include "ui/review/ReviewKeys.h"
#include "ui/review/ReviewSelection.h"
#include "ui/sheets/SettingsWindow.h"
#include "ui/shell/AppFixture.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MenuCommands.h"

namespace quillmark {
namespace {

// K and H map even with Shift and Alt held, while Control yields none. allowArrows false drops
// only the arrows. The inspector sheet keeps K and H but not the arrows, and other windows take
// nothing. Up, Space and Escape never map.
TEST(ReviewKeyRulesTest, KeysByWindowModifierAndArrowsState) {
    using W = ReviewWindow;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        W window;
        bool allowArrows;
        ReviewKey expected;
    };
    const std::vector<Case> cases = {
        {Qt::Key_K, Qt::NoModifier, W::main, true, ReviewKey::keep},
        {Qt::Key_H, Qt::NoModifier, W::main, true, ReviewKey::hero},
        {Qt::Key_K, Qt::ShiftModifier | Qt::AltModifier, W::main, true, ReviewKey::keep},
        {Qt::Key_Left, Qt::NoModifier, W::main, true, ReviewKey::previous},
        {Qt::Key_Right, Qt::NoModifier, W::main, true, ReviewKey::next},
        // Ctrl belongs to the menu shortcuts.
        {Qt::Key_K, Qt::ControlModifier, W::main, true, ReviewKey::none},
        {Qt::Key_Left, Qt::ControlModifier, W::main, true, ReviewKey::none},
        // The still inspector keeps the arrows; K and H still act there.
        {Qt::Key_Right, Qt::NoModifier, W::main, false, ReviewKey::none},
        {Qt::Key_K, Qt::NoModifier, W::main, false, ReviewKey::keep},
        {Qt::Key_H, Qt::NoModifier, W::inspectorSheet, true, ReviewKey::hero},
        {Qt::Key_Left, Qt::NoModifier, W::inspectorSheet, true, ReviewKey::none},
        // Settings, prompts and the naming panel.
        {Qt::Key_K, Qt::NoModifier, W::other, true, ReviewKey::none},
        {Qt::Key_Right, Qt::NoModifier, W::other, true, ReviewKey::none},
        {Qt::Key_Up, Qt::NoModifier, W::main, true, ReviewKey::none},
        {Qt::Key_Space, Qt::NoModifier, W::main, true, ReviewKey::none},
        {Qt::Key_Escape, Qt::NoModifier, W::main, true, ReviewKey::none},
    };
    for (const Case& c : cases) {
        // Labels each case with the key and modifiers as a shortcut string, so a failure names the
        // combination.
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        EXPECT_EQ(reviewKeyFor(c.key, c.modifiers, c.window, c.allowArrows), c.expected);
    }
}

// add hands back token 7, and destroying the monitor must pass exactly that token to remove, once.
TEST(ReviewKeyboardMonitorTest, LeavesTheKeyMonitorsWhenItGoes) {
    std::vector<int> removed;
    int keeps = 0;
    ReviewKeyboardMonitor::Install install;
    install.add = [](ReviewKeyboardMonitor::KeyHandler) { return 7; };
    install.remove = [&](int token) { removed.push_back(token); };
    ReviewKeyboardMonitor::Actions actions;
    actions.onKeep = [&] { ++keeps; };
    actions.activeWindow = [] { return ReviewWindow::main; };
    {
        ReviewKeyboardMonitor monitor(install, actions);
        const QKeyEvent k(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
        const QKeyEvent j(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, QStringLiteral("j"));
        // A right arrow with nothing wired is still the review's: consumed.
        const QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        // K runs onKeep and is consumed. J is no review key, so it is not consumed. The right
        // arrow is consumed although no step action was set.
        EXPECT_TRUE(monitor.handleKey(k));
        EXPECT_FALSE(monitor.handleKey(j));
        EXPECT_TRUE(monitor.handleKey(right));
        EXPECT_EQ(keeps, 1);
    }
    // Checked after the inner scope ends, when the monitor has been destroyed.
    EXPECT_EQ(removed, std::vector<int>{7});
}

// The whole application: three stills in time order, the first two kept.
class ReviewKeysAppTest : public test::AppTest {
  protected:
    // Writes a library holding one project with stills at 10, 20 and 30 seconds, the first two
    // kept. It then launches the app from that library and makes the main window active.
    QuillmarkApp& start() {
        QuillmarkProject project = test::namedProject("Keys");
        project.sourceBookmark = std::vector<std::uint8_t>{1, 2, 3};
        project.sourceDisplayName = "master.mp4";
        for (int i = 0; i < 3; ++i) {
            CandidateFrame frame;
            frame.id = Uuid::random();
            frame.timestamp = 10.0 * (i + 1);
            frame.isSelected = i < 2;
            project.frames.push_back(frame);
            ids.push_back(frame.id);
        }
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        QuillmarkApp& running = launchLoaded();
        activate(&running.mainWindow());
        return running;
    }

    // Shows, raises and activates the window, then flushes events so the active window and focus
    // are settled before any press.
    static void activate(QWidget* window) {
        window->show();
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        test::runPendingEvents();
    }

    // A key press at the focused widget (the active window without one), through the shortcut map.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Falls back to the active window when nothing has focus. The ASSERT returns only from
        // this helper, not from the calling test.
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr)
            target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    // Reads the still from the model each time, so it reflects every command applied so far.
    const CandidateFrame& still(int index) { return app->model().selectedProject()->frames[index]; }
    ReviewSelection& review() { return app->mainWindow().content()->review(); }
    QLineEdit* searchField() {
        ReviewBar* bar = app->mainWindow().content()->reviewBar();
        return bar != nullptr ? bar->searchField() : nullptr;
    }

    std::vector<Uuid> ids;
};

// With no review focus, K acts on the selected still and sets the focus to it. Still 0 starts
// kept, so K unkeeps it, and Shift+H makes it a hero and kept again. Two Ctrl+Z presses undo the
// hero and then the keep, leaving undo disabled. Ctrl+Shift+Z redoes the keep toggle.
TEST_F(ReviewKeysAppTest, KeepAndHeroTakeTheWindowsStillAndCtrlZUndoesThem) {
    QuillmarkApp& running = start();
    AppState& model = running.model();
    review().setSelectedFrameID(ids[0]);
    AppStateTestAccess::review(model).reviewFocusID.reset();

    press(Qt::Key_K);
    EXPECT_EQ(model.review().reviewFocusID, ids[0])
        << "K takes the window's still when nothing has the focus";
    EXPECT_FALSE(still(0).isSelected);
    press(Qt::Key_H, Qt::ShiftModifier);
    EXPECT_TRUE(still(0).isHero);
    EXPECT_TRUE(still(0).isSelected);

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(still(0).isHero);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(still(0).isSelected);
    EXPECT_FALSE(running.menuCommands().undoAction()->isEnabled());
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(still(0).isSelected) << "Ctrl+Shift+Z redoes";
}

// The first Right selects the first still. Three more stop at the last still with no wrap, and
// Left moves back to the second. Once a still is inspected, Left leaves the selection alone.
TEST_F(ReviewKeysAppTest, ArrowsStepTheStillsWithoutWrappingAndLeaveThemToTheInspector) {
    start();
    press(Qt::Key_Right);
    EXPECT_EQ(review().selectedFrameID(), ids[0]) << "a first arrow starts at the first still";
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(review().selectedFrameID(), ids[2]);
    EXPECT_EQ(app->model().review().reviewFocusID, ids[2]);
    press(Qt::Key_Left);
    EXPECT_EQ(review().selectedFrameID(), ids[1]);

    review().setInspectedFrameID(ids[1]);
    test::runPendingEvents();
    activate(&app->mainWindow());
    press(Qt::Key_Left);
    EXPECT_EQ(review().selectedFrameID(), ids[1]);
}

// One keep is pushed before the field takes focus. "kh" and both arrows then stay in the field,
// which returns the cursor to 2. Ctrl+Z clears the typed text there, while the keep and the undo
// index of 1 remain.
TEST_F(ReviewKeysAppTest, KeysTypedIntoAFieldStayThereAndCtrlZUndoesTheTyping) {
    QuillmarkApp& running = start();
    AppState& model = running.model();
    review().setSelectedFrameID(ids[0]);
    press(Qt::Key_K); // one keep on the undo stack
    ASSERT_FALSE(still(0).isSelected);
    QLineEdit* field = searchField();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    test::runPendingEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);

    QTest::keyClicks(field, QStringLiteral("kh"));
    press(Qt::Key_Left);
    press(Qt::Key_Right);
    EXPECT_EQ(field->text(), QStringLiteral("kh"));
    EXPECT_EQ(field->cursorPosition(), 2);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(still(0).isSelected) << "Ctrl+Z in a field undoes the typing, not the keep";
    EXPECT_EQ(model.undoManager().index(), 1);
    EXPECT_EQ(review().selectedFrameID(), ids[0]);
}

// K, H and Right pressed in the settings window, and again in a prompt whose focus is a button,
// change nothing. The project equals its copy, the undo stack is empty and the selection is
// unchanged.
TEST_F(ReviewKeysAppTest, SettingsAndPromptsTakeNoReviewKeys) {
    QuillmarkApp& running = start();
    AppState& model = running.model();
    review().setSelectedFrameID(ids[0]);
    const QuillmarkProject before = *model.selectedProject();

    SettingsWindow& settings = running.settingsWindow();
    activate(&settings);
    ASSERT_EQ(QApplication::activeWindow(), &settings);
    press(Qt::Key_K);
    press(Qt::Key_H);
    press(Qt::Key_Right);
    settings.hide();

    // A prompt over the main window, with a button (no field) focused.
    QDialog prompt(&running.mainWindow());
    // Parented to the prompt, so it is deleted along with it.
    auto* button = new QPushButton(QStringLiteral("OK"), &prompt);
    // QDialog::open shows the prompt window-modal over the main window.
    prompt.open();
    activate(&prompt);
    button->setFocus();
    test::runPendingEvents();
    press(Qt::Key_K);
    press(Qt::Key_Right);
    prompt.close();

    EXPECT_EQ(*model.selectedProject(), before);
    EXPECT_EQ(model.undoManager().count(), 0);
    EXPECT_EQ(review().selectedFrameID(), ids[0]);
}

} // namespace
} // namespace quillmark
