/*
 * Checks quitting. Ctrl+Q, SIGTERM and SIGINT each run the app's quit steps once, in order, and
 * end the event loop once. A later about-to-quit does not repeat the steps, and quitting writes an
 * edit still waiting for its debounced save. It also checks that QuitSignal delivers a raised
 * signal on the event loop and refuses a second watcher. Key monitors see keys only when no text
 * field has focus.
 */
#include <csignal>
#include <string>
#include <vector>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/KeyPresses.h"

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "ui/shell/AppFixture.h"
#include "ui/shell/KeyMonitor.h"
#include "ui/shell/QuitSignal.h"

namespace quillmark {
namespace {

using Steps = std::vector<std::string>;

class AppQuitTest : public test::AppTest {
  protected:
    // Replaces the quit steps with recorders.
    void recordSteps(QuillmarkApp& running) {
        // The steps are replaced after the load, so the recorders see only what quitting runs.
        running.quitSteps() = {[this] { steps.push_back("stop jobs"); },
                               [this] { steps.push_back("stop share preview"); },
                               [this] { steps.push_back("save library"); }};
    }

    Steps steps;
};

TEST_F(AppQuitTest, EveryWayOfQuittingRunsTheStepsOnceInOrder) {
    const Steps inOrder{"stop jobs", "stop share preview", "save library"};
    struct Case {
        const char* name;
        bool watchSignals;
        std::function<void(QuillmarkApp&)> quit;
    };
    const std::vector<Case> cases{
        {"Ctrl+Q", false, [](QuillmarkApp& running) { running.quitAction()->trigger(); }},
        {"SIGTERM", true, [](QuillmarkApp&) { std::raise(SIGTERM); }},
        {"SIGINT", true, [](QuillmarkApp&) { std::raise(SIGINT); }},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        steps.clear();
        loopExits = 0;
        QuillmarkAppOptions options = this->options();
        // The signal cases need signal watching on; the fixture's options leave it off.
        options.watchQuitSignals = scenario.watchSignals;
        QuillmarkApp& running = launch(options);
        ASSERT_TRUE(test::runEventsUntil([&] { return running.model().libraryFile().libraryLoaded; }));
        recordSteps(running);

        scenario.quit(running);
        // The fixture's exitEventLoop counts exits instead of ending the loop, so reaching 1 means
        // the quit finished.
        ASSERT_TRUE(test::runEventsUntil([&] { return loopExits == 1; }));
        EXPECT_EQ(steps, inOrder);
        // The application's own about-to-quit comes afterwards and does nothing more.
        running.handleWillTerminate();
        EXPECT_EQ(steps, inOrder);
        // Each case destroys its app before the next starts; the next app's watcher could not be
        // created while the old one exists, since a second QuitSignal throws.
        app.reset();
    }
}

TEST_F(AppQuitTest, QuittingWritesAnEditThatWasStillWaitingForItsSave) {
    QuillmarkApp& running = launchLoaded();
    running.model().addEmptyProject();
    running.model().setSelectedProjectTitle("Quit Edit", "");
    // The file is read straight after the trigger with no debounce run, so the quit itself wrote
    // the retitled project.
    running.quitAction()->trigger();
    const PersistedState saved = test::readLibrary();
    ASSERT_EQ(saved.projects.size(), running.model().projects().size());
    // The first argument of setSelectedProjectTitle lands in the project's artist field.
    EXPECT_EQ(saved.projects.front().artist, "Quit Edit");
    EXPECT_EQ(loopExits, 1);
}

TEST(QuitSignalTest, ASignalArrivesOnTheEventLoop) {
    QuitSignal watcher;
    std::vector<int> received;
    QObject::connect(&watcher, &QuitSignal::received, [&](int number) { received.push_back(number); });
    // Only one watcher may exist at a time; the second constructor throws logic_error.
    EXPECT_THROW(QuitSignal second, std::logic_error);
    std::raise(SIGTERM);
    ASSERT_TRUE(test::runEventsUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received, std::vector<int>{SIGTERM});
}

TEST(KeyMonitorsTest, KeysReachTheMonitorsUnlessATextFieldHasTheFocus) {
    KeyMonitors monitors;
    std::vector<int> seen;
    // The monitor records every key it receives and returns true only for K.
    monitors.add([&](const QKeyEvent& key) {
        seen.push_back(key.key());
        return key.key() == Qt::Key_K;
    });
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* button = new QPushButton("Keep", &window);
    button->setFocusPolicy(Qt::StrongFocus);
    window.show();
    QApplication::setActiveWindow(&window);

    field->setFocus();
    test::pressKey(field, Qt::Key_K, "k");
    EXPECT_EQ(field->text(), "k");
    // With a line edit focused, the key is typed and the monitors are never called.
    EXPECT_TRUE(seen.empty());

    button->setFocus();
    test::pressKey(button, Qt::Key_K, "k");
    test::pressKey(button, Qt::Key_H, "h");
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_K, Qt::Key_H}))
        << "each key once, though it travels to the parent";
}

} // namespace
} // namespace quillmark
