// (a) The Desk on a 3840x2160 30-fps master: the time from opening the
// window until the player shows its first picture, then 10 s of playback
// under a 1-ms heartbeat: the longest stall, the pictures shown and the GUI
// thread's time per picture.

#include "DeskScenarios.h"

#include <algorithm>
#include <iostream>

#include "DeskWindow.h"
#include "ToolRun.h"
#include "platform/system/grants/Bookmarks.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/PlayerLayerView.h"

namespace quillmark::bench {

// Opens the studio window over a one-project library whose master is a 14-second 4K encode, then
// measures from one clock the time to the player and to its first shown picture, and the GUI
// thread's cost of ten seconds of playback with the cost of an idle heartbeat taken out.
int runDeskPlayback() {
    if (!onPath("ffmpeg"))
        throw std::runtime_error("ffmpeg is needed to make the master.");
    const std::filesystem::path work = makeWorkFolder();
    isolateUserFolders(work);
    const std::filesystem::path master = work / "master-4k.mp4";
    // The encode is timed only to be printed; it runs before the clock starts, so it is in none of
    // the window figures.
    const double made =
        timed([&] { makeH264Master(master, "testsrc2=size=3840x2160:rate=30", 14, work / "ffmpeg.log"); });
    warm(master);
    std::cout << fmt::format("(a) master 3840x2160 30 fps, 14 s, made in {:.1f} s; platform {}\n", made,
                             QApplication::platformName().toStdString());

    QuillmarkProject project;
    project.artist = "Desk";
    project.song = "Playback";
    project.sourceBookmark = makeBookmark(master);
    project.sourceDisplayName = master.filename().string();
    project.sourceWidth = 3840;
    project.sourceHeight = 2160;
    project.sourceDuration = 14;
    writeDeskLibrary({project});

    // The clock starts before the window is built, and FirstPaint is constructed before
    // openStudioWindow, so its application-wide filter sees the very first paint and every figure
    // shares one origin.
    QElapsedTimer clock;
    clock.start();
    FirstPaint firstPaint(clock);
    auto app = openStudioWindow("a");
    MasterPlayer& player = waitForDeskPlayer(*app);
    const double playerMs = clock.nsecsElapsed() / 1e6;
    PlayerLayerView& picture = *player.pictureView();
    // -1 means no picture yet: the handler counts every frameShown but stamps the time only once.
    qint64 firstPictureNs = -1;
    int shown = 0;
    QObject::connect(&picture, &PlayerLayerView::frameShown, [&] {
        ++shown;
        if (firstPictureNs < 0)
            firstPictureNs = clock.nsecsElapsed();
    });
    player.controller().togglePlayback();
    runEventsUntil([&] { return firstPictureNs >= 0; }, "the first picture", 120);
    const QSize frameSize = picture.currentFrame().size();

    // What the heartbeat itself costs the GUI thread, paused, over 2 s.
    player.controller().togglePlayback();
    // The baseline is thread run time over 2 s while paused, halved to ns per second; with 40 ms
    // over 2 s that is 20 ms per second, so 200 ms is later taken off the 10 s figure.
    GuiHeartbeat idle;
    const std::int64_t idleBefore = threadRunNs();
    idle.start();
    runEventsFor(2000);
    idle.stop();
    const double idleNsPerSecond = (threadRunNs() - idleBefore) / 2.0;
    player.controller().togglePlayback();

    GuiHeartbeat heartbeat;
    // Pictures shown before the timed 10 s are subtracted, so pictures counts only this window.
    const int shownBefore = shown;
    const std::int64_t runBefore = threadRunNs();
    heartbeat.start();
    runEventsFor(10000);
    heartbeat.stop();
    const std::int64_t guiNs = threadRunNs() - runBefore;
    const int pictures = shown - shownBefore;
    // Playback is paused again, so the repaint loop below redraws one unchanging frame.
    player.controller().togglePlayback();
    // The paint of one picture, alone: the view draws the converted frame.
    QElapsedTimer painting;
    painting.start();
    // repaint paints at once rather than scheduling, so 100 calls under one timer, divided by 100,
    // give the cost of one paint.
    for (int i = 0; i < 100; ++i)
        picture.repaint();
    const double paintMs = painting.nsecsElapsed() / 1e6 / 100;

    std::cout << fmt::format(
        "(a) first paint of the window: {:.0f} ms; window to player: {:.0f} ms; window to "
        "first picture: {:.0f} ms (picture {}x{}, scaled off the GUI thread)\n",
        firstPaint.ns / 1e6, playerMs, firstPictureNs / 1e6, frameSize.width(), frameSize.height());
    std::cout << fmt::format(
        "(a) 10 s of playback: {} pictures shown ({:.1f} per s), longest stall {:.1f} ms "
        "(GUI work {:.1f} ms, waiting for a core {:.1f} ms)\n",
        pictures, pictures / 10.0, heartbeat.longestStallMs(), heartbeat.longestStallRunMs(),
        heartbeat.longestStallWaitMs());
    // If no picture was shown, the per-picture figure prints 0 instead of dividing by zero.
    const double playbackNs = guiNs - 10 * idleNsPerSecond;
    std::cout << fmt::format(
        "(a) GUI thread time: {:.0f} ms in 10 s, of which the heartbeat and idle loop "
        "{:.0f} ms; playback {:.2f} ms per picture shown; one paint {:.2f} ms; playhead at {:.1f} s\n",
        guiNs / 1e6, 10 * idleNsPerSecond / 1e6, pictures > 0 ? playbackNs / 1e6 / pictures : 0.0, paintMs,
        app->model().review().playheadSeconds);
    return 0;
}

} // namespace quillmark::bench
