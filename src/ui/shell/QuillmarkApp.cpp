/*
 * Runs the program: main answers --version before any Qt object exists, hands command-line files
 * to a running instance, or builds a QuillmarkApp and runs the event loop. The constructor wires
 * everything around one AppState: services from the options or desktop defaults, the two windows,
 * clip playback, the single-instance socket, the launch queue, the shortcuts and the quit steps.
 * Settings visibility flows one way: actions and the window's close set the flag in the model's
 * sheets, and followSettingsFlag shows or closes the window when sheetsChanged fires. Quits from
 * the action, a signal or aboutToQuit all pass through handleWillTerminate.
 */
#include "ui/shell/QuillmarkApp.h"

#include <cstring>
#include <iostream>

#include <QAction>
#include <QApplication>
#include <QIcon>

#include "BuildInfo.h"
#include "analysis/frames/LocalMediaTagger.h"
#include "app/AppState.h"
#include "app/drops/OpenedFiles.h"
#include "app/share/ShareController.h"
#include "platform/system/DesktopFileRevealer.h"
#include "ui/kit/QuillmarkWindowConfigurator.h"
#include "ui/panels/QtFileDialogs.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/sheets/SettingsWindow.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/KeyMonitor.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowOpener.h"
#include "ui/shell/MenuCommands.h"
#include "ui/shell/QuillmarkAppServices.h"
#include "ui/shell/QuitSignal.h"
#include "ui/shell/SingleInstance.h"

namespace quillmark {
namespace {

// The files named on the command line (as the file manager passes them).
std::vector<std::filesystem::path> commandLineFiles() {
    const QStringList arguments = QCoreApplication::arguments();
    std::vector<std::string> texts;
    // Index 1 skips the program's own path.
    for (qsizetype index = 1; index < arguments.size(); ++index)
        texts.push_back(arguments[index].toStdString());
    std::error_code ignored;
    // If the working directory cannot be read, the error is dropped and relative names are
    // resolved against an empty path.
    return openedFileURLs(texts, std::filesystem::current_path(ignored));
}

QAction* shortcutAction(const QString& text, const QKeySequence& keys, QObject* parent) {
    auto* action = new QAction(text, parent);
    action->setShortcut(keys);
    // WindowShortcut makes an action fire only in the window it is added to, which lets the
    // settings and quit actions serve both windows.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace

int QuillmarkApp::main(int argc, char* argv[]) {
    // Checked before QApplication is made, so the version prints without starting the GUI.
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--version") == 0) {
            std::cout << "Quillmark " << build::versionText << '\n';
            return 0;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillmark");
    QApplication::setOrganizationName("Quillmark");
    QApplication::setApplicationVersion(build::versionText);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillmark.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmark"));

    const auto files = commandLineFiles();
    // True means a running instance took the files, so this process ends at once with status 0.
    if (SingleInstance().handOff(files))
        return 0;
    int status = 0;
    {
        QuillmarkApp app;
        app.start(files);
        status = QApplication::exec();
    }
    LocalMediaTagger::waitForTagTasks();
    return status;
}

QuillmarkApp::QuillmarkApp(QuillmarkAppOptions options) : options_(std::move(options)) {
    if (options_.serverName.isEmpty())
        options_.serverName = SingleInstance::defaultServerName();
    QApplication::setQuitOnLastWindowClosed(false);

    // The window is made first because the default dialogs and the modal prompts are parented to
    // it.
    mainWindow_ = std::make_unique<MainWindow>();
    FileDialogs* dialogs = options_.dialogs;
    if (dialogs == nullptr) {
        ownDialogs_ = std::make_unique<QtFileDialogs>(mainWindow_.get());
        dialogs = ownDialogs_.get();
    }
    FileRevealer* revealer = options_.revealer;
    if (revealer == nullptr) {
        ownRevealer_ = std::make_unique<DesktopFileRevealer>();
        revealer = ownRevealer_.get();
    }
    AppServices services = desktopAppServices(*dialogs, *revealer, mainWindow_.get());
    services.seams.clock = options_.clock;
    // Runs after the clock is set, so a test's adjustment has the last word on every service.
    if (options_.adjustServices)
        options_.adjustServices(services);
    logMissingEngines(services.engines);
    model_ = std::make_unique<AppState>(services);
    clipPlayback_ = std::make_unique<ClipPlaybackSession>();
    // The key monitors come first: the stage's player answers "[" and "]" through them.
    keyMonitors_ = new KeyMonitors(this);
    StageLinks links;
    links.keys = keyMonitors_;
    mainWindow_->setContent(*model_, links);
    // Stop requests from the content view reach the one clip session directly.
    connect(mainWindow_->content(), &ContentView::clipPlaybackStopRequested, clipPlayback_.get(),
            &ClipPlaybackSession::stop);
    settingsWindow_ = std::make_unique<SettingsWindow>(*model_);
    new QuillmarkWindowConfigurator(*model_, std::nullopt, SettingsWindow::smallestSize,
                                    settingsWindow_.get());

    // Aggregate order matches QuitSteps: jobs stop, then the Share preview, then the save.
    quitSteps_ = {[model = model_.get()] { model->stopAndJoinJobs(); },
                  [model = model_.get()] { model->share().stopSharePreview(); },
                  [model = model_.get()] { model->saveAndFlush(); }};

    instance_ = new SingleInstance(options_.serverName, this);
    AppState* model = model_.get();
    LaunchQueue::Delivery deliver = options_.openFiles;
    if (!deliver)
        deliver = [model](const std::vector<std::filesystem::path>& files) { model->handleDrop(files); };
    launchQueue_ = new LaunchQueue(*model_, std::move(deliver), this);
    // A later launch is the reopen: its files join the queue and the window comes back.
    connect(instance_, &SingleInstance::filesReceived, this,
            [this](std::vector<std::filesystem::path> files) {
                launchQueue_->add(std::move(files));
                bringMainWindowFront();
            });
    // A global opener that holds the window pointer; the destructor clears it before the window
    // goes.
    mainWindowOpener() = [window = mainWindow_.get()] {
        window->show();
        window->raise();
        window->activateWindow();
    };

    mainWindow_->content()->attachPlayback(*clipPlayback_, *keyMonitors_);

    settingsAction_ =
        shortcutAction(QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    connect(settingsAction_, &QAction::triggered, this, [this] { setSettingsFlag(true); });
    quitAction_ = shortcutAction(QStringLiteral("Quit Quillmark"), QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quitAction_, &QAction::triggered, this, &QuillmarkApp::quit);
    closeMainAction_ = shortcutAction(QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closeMainAction_, &QAction::triggered, mainWindow_.get(), &QWidget::close);
    // Each window gets its own Ctrl+W action so the key closes the window it was pressed in.
    closeSettingsAction_ = shortcutAction(QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closeSettingsAction_, &QAction::triggered, settingsWindow_.get(), &QWidget::close);
    mainWindow_->addActions({settingsAction_, closeMainAction_, quitAction_});
    settingsWindow_->addActions({settingsAction_, closeSettingsAction_, quitAction_});
    menuCommands_ = new MenuCommands(*model_, *mainWindow_, {settingsAction_, closeMainAction_, quitAction_});

    connect(model_.get(), &AppState::sheetsChanged, this, &QuillmarkApp::followSettingsFlag);
    // Closing the settings window clears the flag; followSettingsFlag then sees the window hidden
    // and does not close it again.
    connect(settingsWindow_.get(), &SettingsWindow::closed, this, [this] { setSettingsFlag(false); });

    if (options_.watchQuitSignals) {
        quitSignal_ = new QuitSignal(this);
        connect(quitSignal_, &QuitSignal::received, this, &QuillmarkApp::quit);
    }
    // Covers quits that do not go through quit(), such as the event loop ending on its own.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QuillmarkApp::handleWillTerminate);
}

QuillmarkApp::~QuillmarkApp() {
    mainWindowOpener() = nullptr;
    // The windows hold the model; they go before it.
    settingsWindow_.reset();
    mainWindow_.reset();
    // Without these resets, member order would destroy model_ before mainWindow_, which is
    // declared earlier.
    clipPlayback_.reset();
}

void QuillmarkApp::start(std::vector<std::filesystem::path> launchFiles) {
    // Failing to listen is not fatal; this instance runs, but later launches cannot reach it.
    if (!instance_->listen())
        std::cerr << "Quillmark: later launches cannot hand their files to this window.\n";
    launchQueue_->add(std::move(launchFiles));
    mainWindow_->show();
}

void QuillmarkApp::quit() {
    handleWillTerminate();
    // Tests end their own loop here; the quit steps have already run either way.
    if (options_.exitEventLoop)
        options_.exitEventLoop();
    else
        QCoreApplication::quit();
}

void QuillmarkApp::handleWillTerminate() {
    // quit() runs the steps and then QCoreApplication::quit triggers aboutToQuit, which calls this
    // again; the flag makes that second call do nothing.
    if (quitStepsRan_)
        return;
    quitStepsRan_ = true;
    // Steps may be empty, since quitSteps() lets callers replace them.
    for (const auto* step : {&quitSteps_.stopJobs, &quitSteps_.stopSharePreview, &quitSteps_.saveLibrary})
        if (*step)
            (*step)();
}

void QuillmarkApp::setSettingsFlag(bool showing) {
    // The whole sheet state is copied and written back so the other sheet flags keep their values.
    SheetState sheets = model_->sheets();
    sheets.isShowingSettings = showing;
    model_->setSheets(sheets);
}

void QuillmarkApp::followSettingsFlag() {
    if (model_->sheets().isShowingSettings) {
        settingsWindow_->show();
        settingsWindow_->raise();
        settingsWindow_->activateWindow();
    } else if (settingsWindow_->isVisible()) {
        settingsWindow_->close();
    }
}

} // namespace quillmark
