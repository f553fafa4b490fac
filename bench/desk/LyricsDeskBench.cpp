// (c) A 500-line lyrics desk over a project with 500 stills and 40 clips:
// the time from building the desk to its first paint with cards, then 200
// keystrokes typed into one line's field 40 ms apart with a 1-ms heartbeat
// running. Each keystroke is one model edit (the stills' lyrics and the
// action beats are rebuilt) and a redraw of the desk; the longest stall is
// reported, with the longest keystroke's own dispatch. The debounced save
// that follows the typing encodes the library on the GUI thread; its stall
// is reported apart.

#include "DeskScenarios.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "GuiHeartbeat.h"
#include "ToolRun.h"
#include "app/AppState.h"
#include "app/pack/PackJobController.h"
#include "ui/player/LyricCardList.h"
#include "ui/player/LyricLineCard.h"
#include "ui/player/LyricsDesk.h"

namespace quillmark::bench {
namespace {

constexpr int lineCount = 500;
constexpr int stillCount = 500;
constexpr int clipCount = 40;
constexpr int keystrokes = 200;
constexpr int keystrokeIntervalMs = 40;

// Notes the first paint of a widget.
class FirstPaint : public QObject {
  public:
    FirstPaint(QWidget& widget, const QElapsedTimer& clock) : clock_(clock) {
        widget.installEventFilter(this);
    }
    qint64 ns = -1;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && ns < 0)
            ns = clock_.nsecsElapsed();
        return false;
    }

  private:
    const QElapsedTimer& clock_;
};

void fillProject(QuillmarkProject& project) {
    project.artist = "Bench";
    project.audioBookmark = std::vector<std::uint8_t>{1};
    project.sourceDuration = lineCount * 3.0;
    project.transcriptStatus = TranscriptStatus::complete;
    project.transcript.clear();
    for (int index = 0; index < lineCount; ++index) {
        TranscriptSegment line;
        line.start = index * 3.0;
        line.duration = 2.5;
        line.text = fmt::format("line {} of the speech at the reception", index + 1);
        project.transcript.push_back(line);
    }
    project.frames.resize(stillCount);
    for (int index = 0; index < stillCount; ++index)
        project.frames[static_cast<std::size_t>(index)].timestamp = index * 3.0 + 1;
    project.motions.resize(clipCount);
    for (int index = 0; index < clipCount; ++index) {
        project.motions[static_cast<std::size_t>(index)].start = index * 37.0;
        project.motions[static_cast<std::size_t>(index)].duration = 4;
    }
}

// The calling thread's time on a core so far, in ns: what a keystroke costs
// the GUI thread whatever else the machine is doing.
qint64 threadRunNs() {
    qint64 runNs = 0;
    std::ifstream("/proc/thread-self/schedstat") >> runNs;
    return runNs;
}

double ms(qint64 ns) {
    return static_cast<double>(ns) / 1e6;
}

} // namespace

int runLyricsDesk() {
    const auto work = makeWorkFolder();
    isolateUserFolders(work);
    AppState model;
    runEventsUntil([&] { return model.libraryFile().libraryLoaded; }, "the library load");
    model.addEmptyProject();
    model.updateSelectedProject(fillProject);

    QElapsedTimer clock;
    clock.start();
    LyricsDesk desk(model);
    const qint64 built = clock.nsecsElapsed();
    desk.resize(1280, 900);
    if (desk.list().cards().empty())
        throw std::runtime_error("The desk built no card.");
    // The first card stands for the desk's first paint with its lines.
    FirstPaint painted(*desk.list().cards().front(), clock);
    desk.show();
    runEventsUntil([&] { return painted.ns >= 0; }, "the desk's first paint");
    const std::size_t cardsBuilt = desk.list().cards().size();
    fmt::print("(c) lyrics desk: {} lines, {} stills, {} clips, platform {}\n", lineCount, stillCount,
               clipCount, QApplication::platformName().toStdString());
    fmt::print("    built in {:.1f} ms, first paint with cards at {:.1f} ms ({} of {} cards built)\n",
               ms(built), ms(painted.ns), cardsBuilt, lineCount);

    desk.activateWindow();
    QApplication::setActiveWindow(&desk);
    LyricLineCard* card = desk.list().cards().at(3);
    card->field().setFocus();
    card->field().setCursorPosition(4);
    runEventsUntil([&] { return QApplication::focusWidget() == &card->field(); }, "the field's focus");

    GuiHeartbeat typing;
    qint64 longestKeyNs = 0;
    std::vector<qint64> keyRunNs;
    int typed = 0;
    bool lostFocus = false;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    keys.setInterval(keystrokeIntervalMs);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        QWidget* target = QApplication::focusWidget();
        if (target != &card->field()) {
            // Reported after the loop: nothing is thrown through the event loop.
            lostFocus = true;
            typed = keystrokes;
            keys.stop();
            return;
        }
        const QString text(QChar('a' + typed % 26));
        QElapsedTimer one;
        one.start();
        const qint64 runBefore = threadRunNs();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + typed % 26, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + typed % 26, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
        longestKeyNs = std::max(longestKeyNs, one.nsecsElapsed());
        keyRunNs.push_back(threadRunNs() - runBefore);
        if (++typed == keystrokes)
            keys.stop();
    });
    typing.start();
    keys.start();
    runEventsUntil([&] { return typed == keystrokes; }, "the keystrokes");
    if (lostFocus)
        throw std::runtime_error("The field lost the keyboard while typing.");
    // One more interval, so the last keystroke's repaint is seen.
    const qint64 typedAt = clock.nsecsElapsed();
    runEventsUntil([&] { return clock.nsecsElapsed() - typedAt > keystrokeIntervalMs * 1000000LL; },
                   "a pause");
    typing.stop();
    const std::string stored = model.selectedProject()->transcript[3].text;
    if (static_cast<int>(stored.size()) < keystrokes)
        throw std::runtime_error("The keystrokes did not reach the model.");

    // The debounced save fires once the edits have rested.
    GuiHeartbeat saving;
    saving.start();
    const qint64 restedAt = clock.nsecsElapsed();
    runEventsUntil([&] { return clock.nsecsElapsed() - restedAt > 1500 * 1000000LL; }, "the debounced save");
    saving.stop();

    fmt::print(
        "    {} keystrokes {} ms apart: longest stall {:.1f} ms (own work {:.1f} ms, waiting for a core "
        "{:.1f} ms); longest keystroke dispatch {:.1f} ms\n",
        keystrokes, keystrokeIntervalMs, typing.longestStallMs(), typing.longestStallRunMs(),
        typing.longestStallWaitMs(), ms(longestKeyNs));
    std::sort(keyRunNs.begin(), keyRunNs.end());
    fmt::print(
        "    GUI-thread CPU per keystroke (edit and redraw requests): median {:.2f} ms, longest {:.2f} ms\n",
        ms(keyRunNs[keyRunNs.size() / 2]), ms(keyRunNs.back()));
    fmt::print("    the debounced save after typing: longest stall {:.1f} ms (own work {:.1f} ms)\n",
               saving.longestStallMs(), saving.longestStallRunMs());
    // The model's share of a keystroke: the same edits with the desk hidden
    // (it still follows the project, but draws nothing).
    desk.hide();
    std::vector<qint64> editRunNs;
    const Uuid lineID = model.selectedProject()->transcript[3].id;
    std::string text = model.selectedProject()->transcript[3].text;
    for (int index = 0; index < keystrokes; ++index) {
        text.push_back(static_cast<char>('a' + index % 26));
        const qint64 runBefore = threadRunNs();
        model.packJob().setLyricText(lineID, text);
        editRunNs.push_back(threadRunNs() - runBefore);
    }
    std::sort(editRunNs.begin(), editRunNs.end());
    fmt::print(
        "    the same edits with the desk hidden: median {:.2f} ms, longest {:.2f} ms of GUI-thread CPU\n",
        ms(editRunNs[editRunNs.size() / 2]), ms(editRunNs.back()));
    fmt::print("    goals: first paint < 300 ms, no stall > 16 ms\n");
    return 0;
}

} // namespace quillmark::bench
