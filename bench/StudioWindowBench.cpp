// The studio window's sidebar with 200 projects that all have covers, in the
// real application model, with a cold cover cache: (a) the time from
// building the window to the sidebar's first paint, (b) the longest stall of
// the GUI thread (a 1-ms heartbeat) while the list scrolls from top to
// bottom and every cover on the way loads, and (c) the time from building
// the window until every cover in sight is painted. Offscreen by default;
// run it under `xvfb-run` with QT_QPA_PLATFORM=xcb for an X server.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>

#include "ToolRun.h"
#include "app/AppState.h"
#include "app/library/LibraryFile.h"
#include "stills/ThumbnailCache.h"
#include "ui/shell/ProjectListModel.h"
#include "ui/shell/ProjectListView.h"
#include "ui/shell/ShellParts.h"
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

// Records when its widget is painted.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;
    qint64 firstPaintNs = -1;
    qint64 lastPaintNs = -1;
    QElapsedTimer* clock = nullptr;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (clock) {
                lastPaintNs = clock->nsecsElapsed();
                if (firstPaintNs < 0)
                    firstPaintNs = lastPaintNs;
            }
        }
        return false;
    }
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

// CPU time the calling thread has used.
qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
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
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        QApplication application(argc, argv);
        const std::vector<fs::path> posters = makePosters(work / "posters");
        writeLibrary(posters);
        std::cout << fmt::format("{} projects, {} posters of 480x270, platform {}\n", projectCount,
                                 posters.size(), QApplication::platformName().toStdString());

        for (int round = 1; round <= rounds; ++round) {
            AppState model;
            runUntil(
                application, [&] { return model.libraryFile().libraryLoaded; }, "loading the library");
            // Cold: a fresh window's own cover store is empty, and the shared
            // thumbnail cache holds nothing of these posters.
            thumbnailImageCache().clear();

            QElapsedTimer clock;
            clock.start();
            QWidget window;
            auto* row = new QHBoxLayout(&window);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            QWidget* sidebarWidget = makeStudioSidebar(model, &window);
            sidebarWidget->setFixedWidth(268);
            row->addWidget(sidebarWidget);
            row->addWidget(new QWidget(&window), 1);
            auto& sidebar = *static_cast<StudioSidebar*>(sidebarWidget);
            const qint64 built = clock.nsecsElapsed();
            PaintWatch watch(*sidebar.list().viewport());
            watch.clock = &clock;
            window.resize(1480, 920);
            window.show();
            qint64 lastStoredNs = 0;
            QObject::connect(&sidebar.list().covers(), &CoverLoader::coverStored,
                             [&] { lastStoredNs = clock.nsecsElapsed(); });
            // Every cover in sight is stored and a paint came after the last of them.
            const auto coversPainted = [&] {
                return everyVisibleCoverStored(sidebar.list()) && watch.lastPaintNs > lastStoredNs;
            };
            runUntil(
                application, [&] { return watch.firstPaintNs >= 0; }, "first paint");
            const qint64 firstPaint = watch.firstPaintNs;

            runUntil(application, coversPainted, "painting the covers in sight");
            const qint64 allCoversPainted = watch.lastPaintNs;

            // Scroll one step per 8 ms to the bottom, with a 1-ms heartbeat.
            QScrollBar& bar = *sidebar.list().verticalScrollBar();
            qint64 lastBeat = clock.nsecsElapsed();
            qint64 longestStall = 0;
            // The GUI thread's own work between two beats; a stall longer than
            // this is time the thread waited for a core.
            qint64 lastBeatCpu = threadCpuNs();
            qint64 longestBusy = 0;
            QTimer heartbeat;
            heartbeat.setTimerType(Qt::PreciseTimer);
            heartbeat.setInterval(1);
            QObject::connect(&heartbeat, &QTimer::timeout, [&] {
                const qint64 now = clock.nsecsElapsed();
                const qint64 cpu = threadCpuNs();
                longestStall = std::max(longestStall, now - lastBeat);
                longestBusy = std::max(longestBusy, cpu - lastBeatCpu);
                lastBeat = now;
                lastBeatCpu = cpu;
            });
            QTimer scroller;
            scroller.setTimerType(Qt::PreciseTimer);
            scroller.setInterval(8);
            QObject::connect(&scroller, &QTimer::timeout, [&] { bar.setValue(bar.value() + 40); });
            const qint64 scrollStart = clock.nsecsElapsed();
            lastBeat = scrollStart;
            lastBeatCpu = threadCpuNs();
            heartbeat.start();
            scroller.start();
            runUntil(
                application, [&] { return bar.value() >= bar.maximum(); }, "scrolling");
            scroller.stop();
            runUntil(application, coversPainted, "painting the covers at the bottom");
            heartbeat.stop();
            const qint64 scrollEnd = clock.nsecsElapsed();

            std::cout << fmt::format(
                "round {}: (a) first paint {:.1f} ms (sidebar made in {:.1f} ms); (b) longest GUI stall "
                "{:.1f} ms (longest GUI work "
                "between two beats {:.1f} ms) while scrolling {} px in {:.0f} ms; (c) visible covers painted "
                "{:.1f} ms; "
                "{} covers stored\n",
                round, ms(firstPaint), ms(built), ms(longestStall), ms(longestBusy), bar.maximum(),
                ms(scrollEnd - scrollStart), ms(allCoversPainted), sidebar.list().covers().store().size());
        }
        std::cout << "goals: (a) < 300 ms, (b) < 16 ms\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
