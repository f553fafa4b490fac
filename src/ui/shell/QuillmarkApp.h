#pragma once

// The application: the one model for the whole run, the main window and the
// settings window, the single-instance socket, the queue of opened files,
// the key monitors, the window shortcuts and the quit order. Closing the
// last window leaves the application running; a later launch is the reopen.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "ui/shell/LaunchQueue.h"

class QAction;

namespace quillmark {

class AppState;
struct AppServices;
class ClipPlaybackSession;
class Clock;
class FileDialogs;
class FileRevealer;
class KeyMonitors;
class MainWindow;
class MenuCommands;
class QuitSignal;
class SettingsWindow;
class SingleInstance;

struct QuillmarkAppOptions {
    // The socket later launches reach this one through.
    QString serverName;
    // Seams the tests give; the desktop's own while unset.
    FileDialogs* dialogs = nullptr;
    FileRevealer* revealer = nullptr;
    const Clock* clock = nullptr;
    // Changes the services before the model is made (tests slow an engine down).
    std::function<void(AppServices&)> adjustServices;
    // Turns SIGTERM and SIGINT into a quit.
    bool watchQuitSignals = true;
    // Where opened files go once the library is loaded; the model's drop
    // intake while unset.
    LaunchQueue::Delivery openFiles;
    // Ends the event loop once the quit steps have run;
    // QCoreApplication::quit while unset.
    std::function<void()> exitEventLoop;
};

// The three quit steps, in the order they run: the jobs stop and their
// workers end, so nothing writes into the library after it is saved; the
// Share preview server stops; the library is written.
struct QuitSteps {
    std::function<void()> stopJobs;
    std::function<void()> stopSharePreview;
    std::function<void()> saveLibrary;
};

class QuillmarkApp : public QObject {
    Q_OBJECT

  public:
    // The program: hands the launch's files to a running Quillmark, or runs
    // this one until it quits. Returns the exit status.
    static int main(int argc, char* argv[]);

    explicit QuillmarkApp(QuillmarkAppOptions options = {});
    ~QuillmarkApp() override;

    // Starts answering later launches, queues this launch's files and shows
    // the main window.
    void start(std::vector<std::filesystem::path> launchFiles);

    AppState& model() { return *model_; }
    MainWindow& mainWindow() { return *mainWindow_; }
    SettingsWindow& settingsWindow() { return *settingsWindow_; }
    SingleInstance& instance() { return *instance_; }
    LaunchQueue& launchQueue() { return *launchQueue_; }
    KeyMonitors& keyMonitors() { return *keyMonitors_; }
    // The one clip session of the run, handed to the clip views; it stops
    // when the window leaves the "Clips" tab.
    ClipPlaybackSession& clipPlayback() { return *clipPlayback_; }
    // Ctrl+, Ctrl+W (of the main window) and Ctrl+Q.
    QAction* settingsAction() const { return settingsAction_; }
    QAction* closeAction() const { return closeMainAction_; }
    QAction* quitAction() const { return quitAction_; }
    QuitSteps& quitSteps() { return quitSteps_; }
    // The main window's menu bar.
    MenuCommands& menuCommands() { return *menuCommands_; }

    // Runs the quit steps, then ends the event loop.
    void quit();
    // Runs the quit steps once per run, whichever way the quit came.
    void handleWillTerminate();

  private:
    void followSettingsFlag();
    void setSettingsFlag(bool showing);

    QuillmarkAppOptions options_;
    std::unique_ptr<FileDialogs> ownDialogs_;
    std::unique_ptr<FileRevealer> ownRevealer_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<AppState> model_;
    std::unique_ptr<SettingsWindow> settingsWindow_;
    std::unique_ptr<ClipPlaybackSession> clipPlayback_;
    SingleInstance* instance_ = nullptr;
    LaunchQueue* launchQueue_ = nullptr;
    KeyMonitors* keyMonitors_ = nullptr;
    QuitSignal* quitSignal_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QAction* closeMainAction_ = nullptr;
    QAction* closeSettingsAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    MenuCommands* menuCommands_ = nullptr;
    QuitSteps quitSteps_;
    bool quitStepsRan_ = false;
};

} // namespace quillmark
