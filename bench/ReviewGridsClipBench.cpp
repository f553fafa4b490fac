// The Clips tab under load, with a 1-ms GUI heartbeat: (g) the longest stall
// of the GUI thread while a clip card plays a range of a 3840×2160 master
// through the application's clip session. Offscreen unless QT_QPA_PLATFORM
// says otherwise (run it under `xvfb-run` with QT_QPA_PLATFORM=xcb for an X
// server). Build it in Release.

#include <chrono>
#include <exception>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include <QApplication>
#include <QTest>

#include "GuiHeartbeat.h"
#include "ToolRun.h"
#include "app/AppState.h"
#include "support/AppStateTestAccess.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/MotionClipCard.h"
#include "ui/player/PlayerLayerView.h"
#include "ui/review/ClipsList.h"

using namespace quillmark;

namespace {

// Measures how long the GUI thread stalls while a clip card in the Clips list plays a range of a
// 4K master. runClipPlayback makes and warms an H.264 master with ffmpeg, waits for the library,
// and adds a project of twelve motion clips whose master preview points at that file. It then
// shows the list, clicks the first card's poster, waits for its first shown picture, and counts
// shown frames for playSeconds while the heartbeat runs. main falls back to the offscreen
// platform, checks for ffmpeg, and isolates user folders before the QApplication exists; any
// exception becomes exit code 1.
constexpr int masterSeconds = 8;
constexpr double rangeStart = 2.0;
constexpr double rangeSeconds = 3.0;
constexpr double playSeconds = 10.0;

int runClipPlayback(const std::filesystem::path& work) {
    const std::filesystem::path master = work / "master-4k.mp4";
    fmt::print("(g) making a {}-s 3840×2160 H.264 master…\n", masterSeconds);
    bench::makeH264Master(master, "testsrc2=size=3840x2160:rate=30", masterSeconds, work / "ffmpeg.log");
    bench::warm(master);

    AppState model;
    bench::runEventsUntil([&] { return model.libraryFile().libraryLoaded; }, "the library load");
    model.addEmptyProject();
    std::vector<Uuid> ids;
    model.updateSelectedProject([&](QuillmarkProject& project) {
        for (int i = 0; i < 12; ++i) {
            MotionCandidate clip;
            clip.id = Uuid::random();
            // Starts cycle through 0, 2 and 4 s, so i = 4 gives 2.0; every clip but the first
            // lasts 2 s and ends within the 8-s master.
            clip.start = (i % 3) * 2.0;
            clip.duration = i == 0 ? rangeSeconds : 2.0;
            clip.score = 0.8;
            clip.reason = "Motion burst";
            project.motions.push_back(clip);
            ids.push_back(clip.id);
        }
        // Clip 0 got start 0 in the loop (0 % 3), so this moves it to play 2.0 to 5.0 s of the
        // master.
        project.motions[0].start = rangeStart;
    });
    AppStateTestAccess::master(model).resolvedPreviewURL = master;

    ClipPlaybackSession session;
    LegacyClipNotice notice;
    ClipsList list(model, session, notice, {});
    list.resize(1280, 800);
    list.show();
    // Cards are made after the list is shown, so the pointer is taken only once the first one
    // exists.
    bench::runEventsUntil([&] { return list.card(ids.front()) != nullptr; }, "the first clip card");
    MotionClipCard* card = list.card(ids.front());

    bench::GuiHeartbeat heartbeat;
    int frames = 0;
    QObject::connect(card->playerView(), &PlayerLayerView::frameShown, [&] { ++frames; });
    heartbeat.start();
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->posterView()->geometry().center());
    bench::runEventsUntil([&] { return frames > 0; }, "the first picture of the 4K range", 60);
    const auto playing = std::chrono::steady_clock::now();
    // Frames shown before the timed window are subtracted below, so 250 frames over 10 s reads as
    // 25.0/s.
    const int framesBefore = frames;
    bench::runEventsUntil(
        [&] {
            return std::chrono::steady_clock::now() - playing > std::chrono::duration<double>(playSeconds);
        },
        "the playing range", playSeconds + 30);
    heartbeat.stop();
    const double shownPerSecond = (frames - framesBefore) / playSeconds;
    fmt::print(
        "(g) longest GUI stall while a card plays a {:.0f}-s range of a 3840x2160 master for {:.0f} s: "
        "{:.1f} ms (its own work {:.1f} ms, waiting for a core {:.1f} ms); pictures shown {:.1f}/s\n",
        rangeSeconds, playSeconds, heartbeat.longestStallMs(), heartbeat.longestStallRunMs(),
        heartbeat.longestStallWaitMs(), shownPerSecond);
    session.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!bench::onPath("ffmpeg")) {
        fmt::print(stderr, "ffmpeg is needed to make the master\n");
        return 1;
    }
    const std::filesystem::path work = bench::makeWorkFolder();
    bench::isolateUserFolders(work);
    QApplication application(argc, argv);
    try {
        return runClipPlayback(work);
    } catch (const std::exception& error) {
        fmt::print(stderr, "(g) {}\n", error.what());
        return 1;
    }
}
