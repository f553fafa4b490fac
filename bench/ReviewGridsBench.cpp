// The stills wall over a large project, cache cold, with a 1-ms GUI
// heartbeat: (a) the time from building the Stills tab's wall to its first
// paint with every picture in view, (b) the longest GUI-thread stall while
// it scrolls to the bottom and back, (c) the time until the cards in view
// show pictures once the scroll stops, (d) JPEG decodes on the GUI thread,
// (e) resident memory and live cards after the scroll, for 600 and 1,200
// stills, and (f) the longest stall while progress reports, status lines and
// keep toggles arrive. Stills are 640-px JPEGs made by `ffmpeg`; every
// eighth has a second version. Offscreen unless QT_QPA_PLATFORM says
// otherwise (run it under `xvfb-run` with QT_QPA_PLATFORM=xcb for an X
// server). Build it in a Release folder.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "GuiHeartbeat.h"
#include "ToolRun.h"
#include "app/AppState.h"
#include "app/library/LibraryFile.h"
#include "stills/pictures/StillVersions.h"
#include "stills/pictures/ThumbnailCache.h"
#include "ui/review/FrameCard.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/StillsWall.h"

namespace fs = std::filesystem;
using namespace quillmark;

// Every JPEG decode of the process passes here on its way to libjpeg (the
// executable exports the name, so the image plugin binds to it), and is
// counted when it runs on the GUI thread.
namespace {
std::atomic<std::thread::id> guiThread;
std::atomic<int> guiDecodes{0};
std::atomic<int> allDecodes{0};
} // namespace

extern "C" int jpeg_start_decompress(void* info) {
    using Start = int (*)(void*);
    static const auto real = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "jpeg_start_decompress"));
    ++allDecodes;
    if (std::this_thread::get_id() == guiThread.load())
        ++guiDecodes;
    return real(info);
}

namespace {

constexpr int viewWidth = 1400;
constexpr int viewHeight = 900;

std::vector<fs::path> makeStills(const fs::path& folder, int count) {
    fs::create_directories(folder);
    bench::runTimed(bench::ffmpegWith({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-frames:v",
                                       std::to_string(count), "-q:v", "3", (folder / "s%04d.jpg").string()}),
                    folder / "ffmpeg.log");
    std::vector<fs::path> files;
    for (int i = 1; i <= count; ++i)
        files.push_back(folder / fmt::format("s{:04}.jpg", i));
    return files;
}

void writeLibrary(const std::vector<fs::path>& stills, int count) {
    QuillmarkProject project;
    project.artist = "Bench";
    for (int i = 0; i < count; ++i) {
        CandidateFrame still;
        still.id = Uuid::random();
        still.timestamp = i * 0.5;
        still.thumbnailPath = stills[static_cast<std::size_t>(i)].string();
        still.scores.sharpness = 0.3 + (i % 70) / 100.0;
        still.isFresh = i % 5 == 0;
        still.isSelected = i % 4 == 0;
        if (i % 8 == 0)
            still.rescuedPath = stills[static_cast<std::size_t>((i + 1) % count)].string();
        project.frames.push_back(still);
    }
    PersistedState state;
    state.projects = {project};
    const fs::path file = libraryFileURL();
    fs::create_directories(file.parent_path());
    std::ofstream(file) << encodeLibrary(state);
}

QRect viewRect(const StillsWall& wall) {
    const QScrollArea& scroll = *wall.scrollArea();
    return {0, scroll.verticalScrollBar()->value(), scroll.viewport()->width(), scroll.viewport()->height()};
}

bool picturesInView(const StillsWall& wall) {
    const QRect view = viewRect(wall);
    const auto cards = wall.cards();
    return std::none_of(cards.begin(), cards.end(), [&](FrameCard* card) {
        return card->geometry().intersects(view) && !card->picture()->image().has_value();
    });
}

long residentKiB() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double ms(qint64 ns) {
    return static_cast<double>(ns) / 1e6;
}

// Scrolls 40 px every 8 ms until `target` is reached.
void scrollTo(QScrollBar& bar, int target) {
    QTimer scroller;
    scroller.setTimerType(Qt::PreciseTimer);
    scroller.setInterval(8);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        const int step = target > bar.value() ? 40 : -40;
        bar.setValue(std::abs(target - bar.value()) < 40 ? target : bar.value() + step);
    });
    scroller.start();
    bench::runEventsUntil([&] { return bar.value() == target; }, "the scroll");
    scroller.stop();
}

void runWall(const std::vector<fs::path>& files, int count, bool full) {
    writeLibrary(files, count);
    thumbnailImageCache().clear();
    StillPixels::clearVersionCache();
    AppState model;
    bench::runEventsUntil([&] { return model.libraryFile().libraryLoaded; }, "the library");
    if (!model.selectedProject())
        model.ensureSelectedProject();
    const int decodesBefore = guiDecodes.load();

    bench::GuiHeartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    ReviewSelection selection(model);
    StillsWall wall(model, ReviewSection::social, &selection);
    wall.resize(viewWidth, viewHeight);
    wall.show();
    bench::runEventsUntil([&] { return picturesInView(wall); }, "the first pictures");
    QCoreApplication::processEvents(); // their paint
    const qint64 firstPaint = clock.nsecsElapsed();

    QScrollBar& bar = *wall.scrollArea()->verticalScrollBar();
    heartbeat.start();
    scrollTo(bar, bar.maximum());
    // The last rows took their real height: the end may have moved.
    scrollTo(bar, bar.maximum());
    clock.restart();
    bench::runEventsUntil([&] { return picturesInView(wall); }, "the pictures at the bottom");
    const qint64 settle = clock.nsecsElapsed();
    scrollTo(bar, 0);
    heartbeat.stop();
    const double scrollStall = heartbeat.longestStallMs();
    const std::size_t liveCards = wall.cards().size();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bench::runEventsUntil([&] { return picturesInView(wall); }, "the pictures at the top");
    const long resident = residentKiB();

    if (full) {
        fmt::print("(a) first paint with pictures in view: {:.1f} ms ({} stills)\n", ms(firstPaint), count);
        fmt::print(
            "(b) longest stall scrolling to the bottom and back: {:.2f} ms (run {:.2f}, wait {:.2f})\n",
            scrollStall, heartbeat.longestStallRunMs(), heartbeat.longestStallWaitMs());
        fmt::print("(c) pictures in view after the scroll stops: {:.1f} ms\n", ms(settle));
    }
    fmt::print("(e) {} stills: resident {:.1f} MiB, live cards {} after the scroll\n", count,
               resident / 1024.0, liveCards);
    if (!full)
        return;

    // (f) Progress at 60 per second, a status line every 100 ms and a keep
    // toggle of a still in view every 150 ms, for two seconds.
    const Uuid projectID = *model.selectedProjectID();
    model.updateSelectedProject([](QuillmarkProject& project) { project.phase = JobPhase::analyzing; });
    QTimer progress;
    progress.setInterval(16);
    double fraction = 0;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        fraction = std::min(1.0, fraction + 0.004);
        model.setProgress(fraction, projectID);
    });
    QTimer status;
    status.setInterval(100);
    int line = 0;
    QObject::connect(&status, &QTimer::timeout,
                     [&] { model.setStatus(fmt::format("Scoring stills  {} / {}", ++line, count)); });
    QTimer keeps;
    keeps.setInterval(150);
    std::size_t next = 0;
    QObject::connect(&keeps, &QTimer::timeout, [&] {
        const auto cards = wall.cards();
        if (!cards.empty())
            model.toggleFrame(cards[next++ % std::min<std::size_t>(cards.size(), 8)]->stillID());
    });
    heartbeat.start();
    progress.start();
    status.start();
    keeps.start();
    QElapsedTimer window;
    window.start();
    bench::runEventsUntil([&] { return window.elapsed() > 2000; }, "the reports");
    heartbeat.stop();
    fmt::print(
        "(f) longest stall while reports and keep toggles arrive: {:.2f} ms (run {:.2f}, wait {:.2f})\n",
        heartbeat.longestStallMs(), heartbeat.longestStallRunMs(), heartbeat.longestStallWaitMs());
    fmt::print("(d) JPEG decodes on the GUI thread: {} (of {} in all)\n", guiDecodes.load() - decodesBefore,
               allDecodes.load());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        if (!bench::onPath("ffmpeg"))
            throw std::runtime_error("ffmpeg is needed to make the stills.");
        const fs::path work = bench::makeWorkFolder();
        bench::isolateUserFolders(work);
        QApplication application(argc, argv);
        guiThread = std::this_thread::get_id();
        const std::vector<fs::path> files = makeStills(work / "stills", 1200);
        fmt::print("platform {}, wall {}x{}\n", QApplication::platformName().toStdString(), viewWidth,
                   viewHeight);
        runWall(files, 600, true);
        runWall(files, 1200, false);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
