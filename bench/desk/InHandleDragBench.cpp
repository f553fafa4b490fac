// (b) The In handle of the Desk's scrub strip dragged one step every 8 ms
// for 2 s, with 200 projects in the sidebar and 500 stills in the selected
// one, under a 1-ms heartbeat: the longest stall, and the time the release
// (the one saved write) takes.

#include "DeskScenarios.h"

#include <iostream>

#include <QMouseEvent>
#include <QTimer>

#include "DeskWindow.h"
#include "ToolRun.h"
#include "app/pack/PackJobController.h"
#include "platform/system/grants/Bookmarks.h"
#include "ui/kit/ScrubStrip.h"

namespace quillmark::bench {
namespace {

constexpr int projectCount = 200;
constexpr int stillCount = 500;
// 250 moves 8 ms apart make about 2 s of dragging.
constexpr int moves = 250;

// Delivers a synthetic event directly to the strip at its vertical centre, synchronously, so a
// timed send includes the strip's own handling; buttons is the held set, NoButton on release.
void sendMouse(ScrubStrip& strip, QEvent::Type type, double x, Qt::MouseButtons buttons) {
    const QPointF at(x, strip.height() / 2.0);
    QMouseEvent event(type, at, strip.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&strip, &event);
}

} // namespace

// Writes 200 projects over the same master, with 500 stills only in the first, opens the window,
// gives the project a social range starting at 5 s and drags the In handle from there toward 25 s.
int runInHandleDrag() {
    if (!onPath("ffmpeg"))
        throw std::runtime_error("ffmpeg is needed to make the master and the stills.");
    const std::filesystem::path work = makeWorkFolder();
    isolateUserFolders(work);
    const std::filesystem::path master = work / "master.mp4";
    makeH264Master(master, "testsrc2=size=1280x720:rate=30", 40, work / "ffmpeg.log");
    // The 20 stills are numbered from 01, matching the 1 + s % 20 names the projects point at.
    runTimed(ffmpegWith({"-f", "lavfi", "-i", "mandelbrot=size=480x270:rate=25", "-frames:v", "20",
                         (work / "still-%02d.jpg").string()}),
             work / "ffmpeg-stills.log");

    std::vector<QuillmarkProject> projects;
    for (int i = 0; i < projectCount; ++i) {
        QuillmarkProject project;
        project.artist = fmt::format("Artist {}", i + 1);
        project.song = fmt::format("Song {}", i + 1);
        project.sourceBookmark = makeBookmark(master);
        project.sourceDisplayName = "master.mp4";
        project.sourceWidth = 1280;
        project.sourceHeight = 720;
        project.sourceDuration = 40;
        const int stills = i == 0 ? stillCount : 1;
        for (int s = 0; s < stills; ++s) {
            CandidateFrame still;
            // Stills spread evenly over the 40 s master: still 250 sits at 20 s.
            still.timestamp = 40.0 * s / stillCount;
            still.thumbnailPath = (work / fmt::format("still-{:02}.jpg", 1 + s % 20)).string();
            project.frames.push_back(still);
        }
        projects.push_back(std::move(project));
    }
    writeDeskLibrary(projects);
    std::cout << fmt::format("(b) {} projects, {} stills in the selected one, platform {}\n", projectCount,
                             stillCount, QApplication::platformName().toStdString());

    auto app = openStudioWindow("b");
    MasterPlayer& player = waitForDeskPlayer(*app);
    app->model().packJob().setSocialRange(5, 30, true);
    ScrubStrip& strip = *player.strip();
    runEventsUntil([&] { return strip.range().has_value(); }, "the range on the strip");
    // A quiet second after the range appears keeps loading work out of the heartbeat's figures.
    QElapsedTimer settle;
    settle.start();
    runEventsUntil([&] { return settle.elapsed() > 1000; }, "a quiet second");

    GuiHeartbeat heartbeat;
    double x = strip.xOf(5);
    // With 5 s at x 100 and 25 s at x 600, each move adds 2 px, so after 250 moves x reaches the
    // 25 s position.
    const double step = (strip.xOf(25) - x) / moves;
    int moved = 0;
    QTimer dragger;
    dragger.setTimerType(Qt::PreciseTimer);
    dragger.setInterval(8);
    QObject::connect(&dragger, &QTimer::timeout, [&] {
        x += step;
        sendMouse(strip, QEvent::MouseMove, x, Qt::LeftButton);
        ++moved;
    });
    // The heartbeat starts before the press, so the press's own handling counts toward the stall.
    heartbeat.start();
    sendMouse(strip, QEvent::MouseButtonPress, x, Qt::LeftButton);
    dragger.start();
    runEventsUntil([&] { return moved >= moves; }, "the drag", 60);
    dragger.stop();
    heartbeat.stop();
    // The stall figures are read before the release, so the release's write is timed apart and not
    // counted in them.
    const double dragStall = heartbeat.longestStallMs();
    const double dragRun = heartbeat.longestStallRunMs();
    const double dragWait = heartbeat.longestStallWaitMs();
    const double releaseMs =
        timed([&] { sendMouse(strip, QEvent::MouseButtonRelease, x, Qt::NoButton); }) * 1000;
    // The project can be null; the report then shows -1 for In.
    const QuillmarkProject* project = app->model().selectedProject();

    std::cout << fmt::format(
        "(b) {} moves every 8 ms: longest stall {:.1f} ms (GUI work {:.1f} ms, waiting for a "
        "core {:.1f} ms); In now {:.2f} s\n",
        moved, dragStall, dragRun, dragWait, project ? project->socialRangeStart : -1.0);
    std::cout << fmt::format("(b) the release (stamp and the scheduled save): {:.2f} ms\n", releaseMs);
    return 0;
}

} // namespace quillmark::bench
