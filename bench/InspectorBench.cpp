// The still inspector over a 20-second 3840x2160 master with 300 stills, in the
// studio window as the application builds it, with the export upscale set to
// Studio 2x: (a) the time from inspecting a still to the inspector's first
// paint, (b) the time until its Studio 2x preview is in, (c) the longest
// GUI-thread stall (1-ms heartbeat) while "Next" steps through 100 stills at
// ten a second, (d) the longest paint of the crop canvas over 60 wheel steps,
// and (e) the peak resident memory before, halfway through and after the
// stepping. Offscreen unless QT_QPA_PLATFORM says otherwise.

#include <algorithm>
#include <iostream>

#include <QComboBox>
#include <QWheelEvent>

#include "GuiHeartbeat.h"
#include "ToolRun.h"
#include "desk/DeskWindow.h"
#include "platform/system/grants/Bookmarks.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/review/ReviewSection.h"
#include "ui/review/ReviewSelection.h"
#include "ui/sheets/FrameInspector.h"
#include "ui/sheets/InspectorCropCanvas.h"
#include "ui/sheets/InspectorPreviewJob.h"
#include "ui/shell/InspectorPresenter.h"

using namespace quillmark;
using namespace quillmark::bench;

namespace {

// 300 stills leave room for the 101 that the stepping visits; the 20 thumbnail files are shared
// among them.
constexpr int stillCount = 300;
constexpr int steps = 100;
constexpr int wheelSteps = 60;
constexpr int masterSeconds = 20;

// A /proc/self/status field in MiB.
double statusMiB(const std::string& field) {
    // The kB figure after the colon is parsed by std::stod, which skips the leading spaces and
    // stops at " kB". A missing field gives -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return -1;
}

// Walks up the QObject parent chain, so a paint of any descendant of a FrameInspector counts, not
// only the inspector itself.
bool insideInspector(QObject* object) {
    for (; object != nullptr; object = object->parent())
        if (qobject_cast<FrameInspector*>(object) != nullptr)
            return true;
    return false;
}

// Notes the first paint of the still inspector or anything inside it.
class InspectorPaint : public QObject {
  public:
    // The filter sees every event of the application until the destructor removes it. The clock is
    // held by reference, so it must outlive this object; in runInspector it is declared first.
    explicit InspectorPaint(const QElapsedTimer& clock) : clock_(clock) { qApp->installEventFilter(this); }
    ~InspectorPaint() override { qApp->removeEventFilter(this); }
    qint64 ns = -1;

  protected:
    // Only the first matching paint is stamped. Returning false lets every event go on to its
    // target untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (ns < 0 && event->type() == QEvent::Paint && insideInspector(watched))
            ns = clock_.nsecsElapsed();
        return false;
    }

  private:
    const QElapsedTimer& clock_;
};

int runInspector() {
    // ffmpeg makes both the 4K master and the thumbnails below, so nothing can run without it.
    if (!onPath("ffmpeg"))
        throw std::runtime_error("ffmpeg is needed to make the master and the thumbnails.");
    const std::filesystem::path work = makeWorkFolder();
    isolateUserFolders(work);
    const std::filesystem::path master = work / "master-4k.mp4";
    const double made = timed([&] {
        makeH264Master(master, "testsrc2=size=3840x2160:rate=30", masterSeconds, work / "ffmpeg.log");
    });
    warm(master);
    // Twenty 640x360 JPEGs are written, one per second of testsrc2, numbered from 01 by the %02d
    // pattern.
    runTimed(ffmpegWith({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=1", "-frames:v", "20",
                         (work / "thumb-%02d.jpg").string()}),
             work / "ffmpeg-thumbs.log");
    std::cout << fmt::format("master 3840x2160 30 fps, {} s, made in {:.1f} s; {} stills; platform {}\n",
                             masterSeconds, made, stillCount, QApplication::platformName().toStdString());

    QuillmarkProject project;
    project.artist = "Inspector";
    project.song = "Stills";
    project.sourceBookmark = makeBookmark(master);
    project.sourceDisplayName = master.filename().string();
    project.sourceWidth = 3840;
    project.sourceHeight = 2160;
    project.sourceDuration = masterSeconds;
    for (int s = 0; s < stillCount; ++s) {
        CandidateFrame still;
        // Spreads the stills evenly over 0 to 19.5 s. For example, still 150 gets 19.5 * 150 / 300
        // = 9.75 s.
        still.timestamp = (masterSeconds - 0.5) * s / stillCount;
        // 1 + s % 20 cycles through thumb-01 to thumb-20, matching ffmpeg's numbering from 1.
        // Still 0 uses thumb-01 and still 21 uses thumb-02.
        still.thumbnailPath = (work / fmt::format("thumb-{:02}.jpg", 1 + s % 20)).string();
        project.frames.push_back(still);
    }
    writeDeskLibrary({project});

    auto app = openStudioWindow("inspector");
    waitForDeskPlayer(*app);
    AppState& model = app->model();
    // The upscale is set before any still is inspected, so the preview timed in (b) is the
    // upscaled one.
    ExportOptions options = model.exportOptions();
    options.stillUpscale = StillUpscale::metalFX;
    model.setExportOptions(options);
    ContentView& content = *app->mainWindow().content();
    ReviewSelection& review = content.review();
    InspectorPresenter& presenter = *content.inspectors();
    // The Stills tab, where a still is opened from its card.
    content.setSelection(ReviewSection::moments);
    const std::vector<CandidateFrame> stills = content.inspectableStills();
    // The stepping needs the first still plus one still per Next click, which is 101 stills for
    // 100 steps.
    if (stills.size() < steps + 1)
        throw std::runtime_error("The project does not offer enough stills to step through.");
    // The window is given time to settle before any clock starts.
    runEventsFor(1000);

    // (a) and (b): the first still inspected, caches cold.
    QElapsedTimer clock;
    qint64 previewNs = -1;
    QTimer previewWatch;
    previewWatch.setTimerType(Qt::PreciseTimer);
    previewWatch.setInterval(1);
    // Polls every millisecond. The preview counts as in at the first tick where a still inspector
    // exists and is no longer loading; later ticks keep that first time.
    QObject::connect(&previewWatch, &QTimer::timeout, [&] {
        FrameInspector* inspector = presenter.stillInspector();
        if (previewNs < 0 && inspector != nullptr && !inspector->isLoading())
            previewNs = clock.nsecsElapsed();
    });
    // The heartbeat, the clock, the paint filter and the preview poll all start just before
    // inspectStill, so (a) and (b) are measured from the same instant.
    GuiHeartbeat opening;
    opening.start();
    clock.start();
    InspectorPaint painted(clock);
    previewWatch.start();
    review.inspectStill(stills.front().id);
    // If no paint comes within 60 s this throws, so painted.ns is set whenever the figures below
    // are printed.
    runEventsUntil([&] { return painted.ns >= 0; }, "the inspector's first paint", 60);
    // A preview not in after 30 s is reported, and the other figures are still taken.
    while (previewNs < 0 && clock.elapsed() < 30000)
        runEventsFor(5);
    previewWatch.stop();
    opening.stop();
    FrameInspector& inspector = *presenter.stillInspector();
    // An empty QSize is printed as the picture size when no preview exists.
    const QSize previewSize = inspector.preview() ? inspector.preview()->size() : QSize();
    // The two diagnostics separate a preview that never arrived from one that finished without a
    // picture.
    if (previewNs < 0)
        std::cout << fmt::format("(b) the Studio 2x preview was not in after 30 s (inspector visible {}, "
                                 "preview run under way {}, sheet {})\n",
                                 inspector.isVisible(), inspector.previewJob().isRunning(),
                                 presenter.stillSheet() != nullptr && presenter.stillSheet()->isVisible());
    else if (!inspector.preview())
        std::cout << fmt::format("(b) the preview failed (visible {}, status \"{}\")\n",
                                 inspector.isVisible(), model.statusMessage());
    std::cout << fmt::format("(a) inspect to first paint: {:.1f} ms (goal < 300 ms)\n", painted.ns / 1e6);
    std::cout << fmt::format("(b) inspect to the Studio 2x preview: {:.0f} ms (picture {}x{}); longest stall "
                             "meanwhile {:.1f} ms (GUI work {:.1f} ms, waiting for a core {:.1f} ms)\n",
                             previewNs / 1e6, previewSize.width(), previewSize.height(),
                             opening.longestStallMs(), opening.longestStallRunMs(),
                             opening.longestStallWaitMs());

    // (c) and (e): "Next" ten times a second.
    const double hwmBefore = statusMiB("VmHWM");
    double hwmHalf = 0;
    double rssHalf = 0;
    // The step count is shared with the stepper lambda, and the loop below waits on it.
    int stepped = 0;
    GuiHeartbeat stepping;
    QTimer stepper;
    stepper.setTimerType(Qt::PreciseTimer);
    stepper.setInterval(100);
    // The inspector is looked up again on every tick rather than kept from before.
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        presenter.stillInspector()->nextButton()->click();
        ++stepped;
        // steps / 2 is 50, so the middle memory figures are read right after the 50th click.
        if (stepped == steps / 2) {
            hwmHalf = statusMiB("VmHWM");
            rssHalf = statusMiB("VmRSS");
        }
    });
    stepping.start();
    stepper.start();
    runEventsUntil([&] { return stepped >= steps; }, "the stepping", 120);
    stepper.stop();
    stepping.stop();
    // Starting from the first still, 100 Next clicks should leave stills[100], the 101st still,
    // inspected.
    const std::optional<Uuid> landed = review.inspectedFrameID();
    const double hwmAfter = statusMiB("VmHWM");
    const double rssAfter = statusMiB("VmRSS");
    std::cout << fmt::format(
        "(c) {} steps at 10 a second: longest stall {:.1f} ms (GUI work {:.1f} ms, waiting "
        "for a core {:.1f} ms); inspecting still {} (goal <= 16 ms)\n",
        stepped, stepping.longestStallMs(), stepping.longestStallRunMs(), stepping.longestStallWaitMs(),
        landed && *landed == stills[steps].id ? "101 as expected" : "other than 101");

    // (d): the 4:5 canvas of the still reached, zoomed in and out by the wheel.
    runEventsUntil([&] { return presenter.stillInspector()->preview().has_value(); },
                   "the last still's picture", 30);
    // Waits for the last still's picture, then emits activated(3) on the crop picker as a user
    // pick of that entry would.
    FrameInspector& last = *presenter.stillInspector();
    emit last.cropPicker()->activated(3);
    // The crop canvas may appear only after some events, so its existence and visibility are
    // polled.
    runEventsUntil([&] { return last.cropCanvas() != nullptr && last.cropCanvas()->isVisible(); },
                   "the crop canvas", 60);
    // The canvas is allowed to settle before the wheel steps are timed.
    runEventsFor(300);
    InspectorCropCanvas& canvas = *last.cropCanvas();
    double longestPaintMs = 0;
    double totalPaintMs = 0;
    int wheeled = 0;
    GuiHeartbeat wheeling;
    QTimer wheeler;
    wheeler.setTimerType(Qt::PreciseTimer);
    wheeler.setInterval(16);
    QObject::connect(&wheeler, &QTimer::timeout, [&] {
        // The first 30 steps turn one notch (120) one way and the last 30 one notch back, so the
        // deltas sum to zero.
        const int delta = wheeled < wheelSteps / 2 ? 120 : -120;
        const QPointF at(canvas.width() / 2.0, canvas.height() / 2.0);
        // Each wheel event is aimed at the canvas centre, with the matching global position.
        QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event synchronously, so the zoom has been applied before the
        // repaint.
        QApplication::sendEvent(&canvas, &wheel);
        QElapsedTimer paint;
        paint.start();
        // repaint paints at once instead of scheduling an update, so the time around it is this
        // step's paint alone.
        canvas.repaint();
        const double ms = paint.nsecsElapsed() / 1e6;
        longestPaintMs = std::max(longestPaintMs, ms);
        totalPaintMs += ms;
        ++wheeled;
    });
    wheeling.start();
    wheeler.start();
    runEventsUntil([&] { return wheeled >= wheelSteps; }, "the wheel steps", 60);
    wheeler.stop();
    wheeling.stop();
    std::cout << fmt::format(
        "(d) {} wheel steps on the {}x{} crop canvas: longest paint {:.2f} ms, mean {:.2f} ms; "
        "longest stall {:.1f} ms (goal <= 16 ms)\n",
        wheeled, canvas.width(), canvas.height(), longestPaintMs, totalPaintMs / wheelSteps,
        wheeling.longestStallMs());
    std::cout << fmt::format(
        "(e) peak resident memory: {:.0f} MiB before stepping, {:.0f} MiB after 50 stills "
        "(resident {:.0f} MiB), {:.0f} MiB after 100 (resident {:.0f} MiB)\n",
        hwmBefore, hwmHalf, rssHalf, hwmAfter, rssAfter);
    // The exit code is 0 only when (a), (c) and (d) meet their goals; (b) and (e) are reported but
    // do not count.
    const bool met = painted.ns / 1e6 < 300 && stepping.longestStallMs() <= 16 && longestPaintMs <= 16;
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // An explicitly set platform, such as xcb, is left alone so the bench can run on screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        return runInspector();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
