#pragma once

// The studio window as the application builds it, over a library written
// for a desk scenario, with the selected project's master made readable by
// the model itself; and the small helpers the desk scenarios share.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "GuiHeartbeat.h"
#include "app/AppState.h"
#include "app/library/LibraryFile.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/DeskView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MasterPlayer.h"
#include "ui/shell/MasterStage.h"
#include "ui/shell/QuillmarkApp.h"

namespace quillmark::bench {

inline void writeDeskLibrary(const std::vector<QuillmarkProject>& projects) {
    PersistedState state;
    state.projects = projects;
    const std::filesystem::path file = libraryFileURL();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << encodeLibrary(state);
}

inline std::unique_ptr<QuillmarkApp> openStudioWindow(const std::string& name) {
    QuillmarkAppOptions options;
    options.serverName = QString::fromStdString(fmt::format("quillmark-bench-{}-{}", ::getpid(), name));
    options.watchQuitSignals = false;
    options.exitEventLoop = [] {};
    auto app = std::make_unique<QuillmarkApp>(options);
    app->start({});
    return app;
}

inline MasterStage& deskStage(QuillmarkApp& app) {
    auto* desk = qobject_cast<DeskView*>(app.mainWindow().content()->sectionContent());
    if (desk == nullptr)
        throw std::runtime_error("The window does not show the Desk.");
    return *desk->stage();
}

// Selects the first project once the library is in, and waits until the
// stage plays its master.
inline MasterPlayer& waitForDeskPlayer(QuillmarkApp& app) {
    runEventsUntil([&] { return app.model().libraryFile().libraryLoaded; }, "the library load");
    if (!app.model().selectedProjectID())
        app.model().setSelectedProjectID(app.model().projects().front().id);
    runEventsUntil([&] { return deskStage(app).player() != nullptr; }, "the master player", 300);
    return *deskStage(app).player();
}

// Notes the time of the first paint of any widget, from a clock the caller runs.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    qint64 ns = -1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (ns < 0 && event->type() == QEvent::Paint && watched->isWidgetType())
            ns = clock_.nsecsElapsed();
        return false;
    }

  private:
    const QElapsedTimer& clock_;
};

// Runs the event loop for `ms`, sleeping while nothing happens (so the GUI
// thread's time on a core is its own work).
inline void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The calling thread's time on a core, in ns.
inline std::int64_t threadRunNs() {
    std::int64_t run = 0;
    std::ifstream("/proc/thread-self/schedstat") >> run;
    return run;
}

} // namespace quillmark::bench
