// The whole studio window as the application builds it (the model, the main
// window with its sidebar, toolbar and main column, the key monitors and the
// single-instance socket) over a library of 200 projects that all have
// covers, with a cold cover cache: (a) the time from building the window to
// the sidebar's first paint, and to its first paint with the projects,
// (b) the longest stall of the GUI thread (a 1-ms heartbeat) while the list
// scrolls from top to bottom and every cover on the way loads, and (c) the
// time from building the window until every cover in sight is painted.
// Offscreen by default; run it under `xvfb-run` with QT_QPA_PLATFORM=xcb for
// an X server.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "ToolRun.h"
#include "app/AppState.h"
#include "app/library/LibraryFile.h"
#include "stills/pictures/ThumbnailCache.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ProjectListModel.h"
#include "ui/shell/ProjectListView.h"
#include "ui/shell/QuillmarkApp.h"
#include "ui/shell/StudioSidebar.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

constexpr int projectCount = 200;

// 50 posters from each of four lavfi sources: every project its own file,
// so no cover comes from a cache.
std::vector<fs::path> makePosters(const fs::path& folder) {
    fs::create_directories(folder);
    std::vector<fs::path> posters;
    for (const std::string source : {"mandelbrot", "testsrc2", "gradients", "cellauto"}) {
        bench::runTimed(bench::ffmpegWith({"-f", "lavfi", "-i", source + "=size=480x270:rate=25", "-frames:v",
                                           "50", (folder / (source + "-%03d.jpg")).string()}),
                        folder / "ffmpeg.log");
        for (int i = 1; i <= 50; ++i)
            posters.push_back(folder / fmt::format("{}-{:03}.jpg", source, i));
    }
    return posters;
}

void writeLibrary(const std::vector<fs::path>& posters) {
    PersistedState state;
    for (int i = 0; i < projectCount; ++i) {
        QuillmarkProject project;
        project.artist = fmt::format("Artist {}", i + 1);
        project.song = i % 3 == 0 ? std::string() : fmt::format("Song {}", i + 1);
        CandidateFrame still;
        still.thumbnailPath = posters[static_cast<std::size_t>(i) % posters.size()].string();
        project.frames.push_back(still);
        state.projects.push_back(project);
    }
    const fs::path file = libraryFileURL();
    fs::create_directories(file.parent_path());
    std::ofstream(file) << encodeLibrary(state);
}

// Records when the list's viewport is painted, and the first paint that
// shows rows.
class PaintWatch : public QObject {
  public:
    PaintWatch(ProjectListView& list, const QElapsedTimer& clock) : list_(list), clock_(clock) {
        list.viewport()->installEventFilter(this);
    }
    qint64 firstPaintNs = -1;
    qint64 firstRowsPaintNs = -1;
    qint64 lastPaintNs = -1;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            lastPaintNs = clock_.nsecsElapsed();
            if (firstPaintNs < 0)
                firstPaintNs = lastPaintNs;
            if (firstRowsPaintNs < 0 && list_.model() != nullptr && list_.model()->rowCount() > 0)
                firstRowsPaintNs = lastPaintNs;
        }
        return false;
    }

  private:
    ProjectListView& list_;
    const QElapsedTimer& clock_;
};

bool everyVisibleCoverStored(ProjectListView& list) {
    const auto keys = list.visibleCoverKeys();
    return std::all_of(keys.begin(), keys.end(),
                       [&](const CoverKey& key) { return list.covers().store().cover(key).has_value(); });
}

// Runs the event loop until `done` holds (checked after each pass).
void runUntil(QApplication& application, const std::function<bool()>& done, const char* what) {
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 120000)
            throw std::runtime_error(fmt::format("The sidebar did not settle within two minutes: {}.", what));
        application.processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

// Times each event the GUI thread dispatches at the top level, to name the
// longest one.
class TimingApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool watching = false;
    qint64 longestNs = 0;
    std::string longest;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!watching || depth_ > 0)
            return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const auto type = event->type();
        const std::string name = receiver->metaObject()->className();
        const bool result = QApplication::notify(receiver, event);
        --depth_;
        if (timer.nsecsElapsed() > longestNs) {
            longestNs = timer.nsecsElapsed();
            longest = fmt::format("event {} to {}", static_cast<int>(type), name);
        }
        return result;
    }

  private:
    int depth_ = 0;
};

// The calling thread's time on a core and its time waiting in the run queue
// for one, from the scheduler's own account.
struct ThreadTimes {
    qint64 runNs = 0;
    qint64 waitNs = 0;
};

ThreadTimes threadTimes() {
    ThreadTimes times;
    std::ifstream("/proc/thread-self/schedstat") >> times.runNs >> times.waitNs;
    return times;
}

double ms(qint64 ns) {
    return static_cast<double>(ns) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const int rounds = bench::rounds(argc, argv, "quillmark_bench_studio_window");
        if (!bench::onPath("ffmpeg"))
            throw std::runtime_error("ffmpeg is needed to make the covers.");
        const fs::path work = bench::makeWorkFolder();
        bench::isolateUserFolders(work);
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
            // The offscreen screen is 800x600 unless told otherwise; the
            // window wants 1480x920.
            const fs::path screens = work / "offscreen-screens.json";
            std::ofstream(screens)
                << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, )"
                   R"("height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
            ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
        }
        TimingApplication application(argc, argv);
        const std::vector<fs::path> posters = makePosters(work / "posters");
        writeLibrary(posters);
        std::cout << fmt::format("{} projects, {} posters of 480x270, platform {}\n", projectCount,
                                 posters.size(), QApplication::platformName().toStdString());

        for (int round = 1; round <= rounds; ++round) {
            // Cold: the new window's own cover store is empty, and the shared
            // thumbnail cache holds nothing of these posters.
            thumbnailImageCache().clear();
            QuillmarkAppOptions options;
            options.serverName =
                QString::fromStdString(fmt::format("quillmark-bench-{}-{}", ::getpid(), round));
            options.watchQuitSignals = false;
            options.exitEventLoop = [] {};

            QElapsedTimer clock;
            clock.start();
            QuillmarkApp app(options);
            const qint64 made = clock.nsecsElapsed();
            auto* sidebar = app.mainWindow().content()->sidebar()->findChild<StudioSidebar*>();
            if (sidebar == nullptr)
                throw std::runtime_error("The studio window has no sidebar.");
            ProjectListView& list = sidebar->list();
            PaintWatch watch(list, clock);
            app.start({});
            const qint64 built = clock.nsecsElapsed();
            qint64 lastStoredNs = 0;
            QObject::connect(&list.covers(), &CoverLoader::coverStored,
                             [&] { lastStoredNs = clock.nsecsElapsed(); });
            // Every cover in sight is stored and a paint came after the last of them.
            const auto coversPainted = [&] {
                return watch.firstRowsPaintNs >= 0 && everyVisibleCoverStored(list) &&
                       watch.lastPaintNs > lastStoredNs;
            };
            runUntil(
                application, [&] { return watch.firstPaintNs >= 0; }, "first paint");
            runUntil(
                application, [&] { return watch.firstRowsPaintNs >= 0; }, "first paint with the projects");
            runUntil(application, coversPainted, "painting the covers in sight");
            const qint64 allCoversPainted = watch.lastPaintNs;

            // Scroll one step per 8 ms to the bottom, with a 1-ms heartbeat.
            QScrollBar& bar = *list.verticalScrollBar();
            qint64 lastBeat = clock.nsecsElapsed();
            qint64 longestStall = 0;
            // What the longest stall was made of: the GUI thread's own work,
            // its wait for a free core, and the rest (blocked or asleep).
            ThreadTimes lastBeatTimes = threadTimes();
            ThreadTimes stallParts;
            QTimer heartbeat;
            heartbeat.setTimerType(Qt::PreciseTimer);
            heartbeat.setInterval(1);
            QObject::connect(&heartbeat, &QTimer::timeout, [&] {
                const qint64 now = clock.nsecsElapsed();
                const ThreadTimes times = threadTimes();
                if (now - lastBeat > longestStall) {
                    longestStall = now - lastBeat;
                    stallParts = {times.runNs - lastBeatTimes.runNs, times.waitNs - lastBeatTimes.waitNs};
                }
                lastBeat = now;
                lastBeatTimes = times;
            });
            QTimer scroller;
            scroller.setTimerType(Qt::PreciseTimer);
            scroller.setInterval(8);
            QObject::connect(&scroller, &QTimer::timeout, [&] { bar.setValue(bar.value() + 40); });
            const qint64 scrollStart = clock.nsecsElapsed();
            lastBeat = scrollStart;
            lastBeatTimes = threadTimes();
            application.watching = true;
            application.longestNs = 0;
            heartbeat.start();
            scroller.start();
            runUntil(
                application, [&] { return bar.value() >= bar.maximum(); }, "scrolling");
            scroller.stop();
            runUntil(application, coversPainted, "painting the covers at the bottom");
            heartbeat.stop();
            const qint64 scrollEnd = clock.nsecsElapsed();

            const QSize windowSize = app.mainWindow().size();
            application.watching = false;
            std::cout << fmt::format(
                "round {}: window {}x{} made in {:.1f} ms and shown by {:.1f} ms; (a) sidebar's first paint "
                "{:.1f} ms, "
                "first paint with the projects {:.1f} ms; (b) longest GUI stall {:.1f} ms (of it {:.1f} ms "
                "GUI work, {:.1f} ms waiting for a core; longest GUI event {:.1f} ms, {}) while scrolling {} "
                "px in {:.0f} ms; (c) visible "
                "covers painted "
                "{:.1f} ms; {} covers stored\n",
                round, windowSize.width(), windowSize.height(), ms(made), ms(built), ms(watch.firstPaintNs),
                ms(watch.firstRowsPaintNs), ms(longestStall), ms(stallParts.runNs), ms(stallParts.waitNs),
                ms(application.longestNs), application.longest, bar.maximum(), ms(scrollEnd - scrollStart),
                ms(allCoversPainted), list.covers().store().size());
        }
        std::cout << "goals: (a) < 300 ms, (b) < 16 ms\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
