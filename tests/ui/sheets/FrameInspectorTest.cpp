// The still inspector on the real model: how the window shows it, its keys,
// its crop canvas and its preview job over a real master.

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "app/AppState.h"
#include "app/master/MasterSession.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/KeyPresses.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"
#include "ui/kit/StudioIconButton.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/UpscaleStrengthControl.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/review/ReviewSelection.h"
#include "ui/sheets/FrameInspector.h"
#include "ui/sheets/FrameInspectorTexts.h"
#include "ui/sheets/InspectorCropCanvas.h"
#include "ui/sheets/InspectorPreviewJob.h"
#include "ui/shell/InspectorPresenter.h"
#include "ui/shell/KeyMonitor.h"
#include <QComboBox>

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Drives the still inspector against a model loaded from a written library, either on its own or
// through InspectorPresenter and ReviewSelection inside a plain window. startWith stores one
// project of selected stills, optionally over an ffmpeg master, and then starts the harness; the
// tests cover sheet and whole-window switching, key routing through the shared KeyMonitors,
// crop-canvas commit timing, the upscale and crop choosers, and the preview job's dropping of a
// stale run. The FrameInspectorTexts tests need no model and check the badge, label, export-note
// and export-row helpers directly.
class FrameInspectorTest : public test::TempHomeTest {
  protected:
    // Stills are spaced 0.5 s apart from 0.5 s, so three stills land at 0.5, 1.0 and 1.5 s, inside
    // the 3 s master; all are selected with middling scores.
    AppState& startWith(int stillCount, bool withMaster) {
        QuillmarkProject project = test::namedProject("Stills");
        project.sourceWidth = 640;
        project.sourceHeight = 360;
        // When withMaster is set but ffmpeg is absent, the project simply has no source bookmark;
        // tests that need the master skip themselves first.
        if (withMaster && test::mediaToolsAvailable())
            project.sourceBookmark = makeBookmark(
                test::makeMedia(temp.home(), "master.mp4",
                                test::args({{"-f", "lavfi", "-i", "testsrc2=duration=3:size=640x360:rate=25"},
                                            {"-c:v", "libx264", "-pix_fmt", "yuv420p"}})));
        for (int index = 0; index < stillCount; ++index) {
            CandidateFrame still;
            still.id = Uuid::random();
            still.timestamp = 0.5 + index * 0.5;
            still.isSelected = true;
            still.scores.sharpness = 0.8;
            still.scores.aesthetic = 0.8;
            still.scores.lumaMean = 0.5;
            project.frames.push_back(still);
        }
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        return harness.startLoaded();
    }

    static void activate(QWidget* window) {
        // Key presses are aimed at the active window's focus, so the window must really be active
        // before press is used.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Presses a key where the keyboard would deliver it: the window's focus.
    static void press(QWidget* window, int key, const QString& text = {},
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        // Falls back to the window itself when nothing has focus or the focus lies in another
        // top-level window.
        test::pressKey(focus != nullptr && focus->window() == window ? focus : window, key, text, modifiers);
    }

    test::AppStateHarness harness;
    // Shared by every inspector built in a test, so monitors added here see whatever the inspector
    // passes on.
    KeyMonitors keys;
};

TEST_F(FrameInspectorTest, FullWindowAndBackKeepTheStillAndTheOneInspector) {
    AppState& model = startWith(3, false);
    QWidget window;
    window.resize(1200, 800);
    window.show();
    ReviewSelection review(model);
    ClipPlaybackSession playback;
    InspectorPresenter presenter(model, review, playback, keys, &window);
    const std::vector<CandidateFrame> stills = review.inspectableStills();
    ASSERT_EQ(stills.size(), 3u);

    // With three stills, the first one has a next still but no previous one, and the button state
    // mirrors this.
    review.inspectStill(stills[0].id);
    ASSERT_NE(presenter.stillSheet(), nullptr);
    EXPECT_EQ(presenter.stillSheet()->windowModality(), Qt::WindowModal);
    EXPECT_GE(presenter.stillSheet()->width(), InspectorPresenter::stillSheetWidth);
    EXPECT_GE(presenter.stillSheet()->height(), InspectorPresenter::stillSheetHeight);
    FrameInspector* inspector = presenter.stillInspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->stillID(), stills[0].id);
    EXPECT_FALSE(inspector->canGoPrevious());
    EXPECT_TRUE(inspector->canGoNext());
    EXPECT_FALSE(inspector->previousButton()->isEnabled());

    inspector->nextButton()->click();
    // Stepping moves both the inspected frame and the review selection to the second still.
    EXPECT_EQ(review.inspectedFrameID(), stills[1].id);
    EXPECT_EQ(review.selectedFrameID(), stills[1].id);
    EXPECT_EQ(inspector->stillID(), stills[1].id);

    // Into the whole window: the sheet goes, its end is no dismissal.
    inspector->fullScreenButton()->click();
    // The sheet is taken down asynchronously, hence the wait; the inspected frame survives the
    // move, unlike a dismissal.
    ASSERT_TRUE(test::runEventsUntil([&] { return presenter.stillSheet() == nullptr; }));
    ASSERT_NE(presenter.stillLayer(), nullptr);
    // The very same inspector object is reparented into the layer, rather than replaced, and the
    // layer covers the whole window rect.
    EXPECT_EQ(presenter.stillInspector(), inspector);
    EXPECT_EQ(inspector->parentWidget(), presenter.stillLayer());
    EXPECT_EQ(presenter.stillLayer()->geometry(), window.rect());
    EXPECT_TRUE(inspector->fillsWindow());
    EXPECT_EQ(inspector->stillID(), stills[1].id);
    EXPECT_EQ(review.inspectedFrameID(), stills[1].id);
    EXPECT_EQ(inspector->fullScreenButton()->toolTip(), "Exit Full Screen");

    // And back.
    inspector->fullScreenButton()->click();
    // Coming back is checked without waiting, so the sheet is expected to exist as soon as the
    // click returns.
    ASSERT_NE(presenter.stillSheet(), nullptr);
    EXPECT_EQ(presenter.stillLayer(), nullptr);
    EXPECT_EQ(presenter.stillInspector(), inspector);
    EXPECT_EQ(inspector->stillID(), stills[1].id);
    EXPECT_FALSE(inspector->fillsWindow());

    // Keep goes to the model for the still on show, and the label follows.
    inspector->keepButton()->click();
    // The new text matches what FrameInspectorTexts::keepLabel(false) yields in the texts test.
    EXPECT_EQ(inspector->keepButton()->text(), "Reject");

    // Escape on the sheet (a dismissal) ends the inspection.
    presenter.stillSheet()->reject();
    ASSERT_TRUE(test::runEventsUntil([&] { return presenter.stillSheet() == nullptr; }));
    EXPECT_FALSE(review.inspectedFrameID().has_value());
    // Unlike the full-screen switch, the dismissal clears both the inspected frame and the
    // presenter's inspector.
    EXPECT_EQ(presenter.stillInspector(), nullptr);
}

TEST_F(FrameInspectorTest, ArrowsStepAndAreConsumedEvenAtTheEnd) {
    AppState& model = startWith(1, false);
    // Counters record how often each action fires, since the inspector is built without a
    // presenter here.
    int previous = 0;
    int next = 0;
    int closes = 0;
    FrameInspector::Actions actions;
    actions.previous = [&] { ++previous; };
    actions.next = [&] { ++next; };
    actions.close = [&] { ++closes; };
    FrameInspector inspector(model, keys, actions);
    // With only one still there is no next one, so the Right key has nowhere to go.
    inspector.setStill(model.selectedProject()->frames[0], false, true, false);
    inspector.resize(960, 720);
    inspector.show();
    activate(&inspector);
    EXPECT_TRUE(inspector.monitorsKeys());
    // What the inspector passes on reaches the monitors behind it.
    std::vector<int> passed;
    // Returning true marks each key as consumed here, and passed records which keys got past the
    // inspector.
    const int behind = keys.add([&](const QKeyEvent& key) {
        passed.push_back(key.key());
        return true;
    });

    press(&inspector, Qt::Key_Right);
    EXPECT_EQ(next, 0) << "no next still";
    press(&inspector, Qt::Key_Left);
    EXPECT_EQ(previous, 1);
    press(&inspector, Qt::Key_Right, {}, Qt::ControlModifier);
    press(&inspector, Qt::Key_K, "k");
    // Plain Right, plain Left and Escape are consumed by the inspector, whether or not they lead
    // anywhere; only the Ctrl+Right and K presses reach the monitor behind it.
    EXPECT_EQ(passed, (std::vector<int>{Qt::Key_Right, Qt::Key_K})) << "Ctrl+Right and K pass on";
    press(&inspector, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);

    inspector.hide();
    // Hiding the inspector stops its key monitoring; the behind monitor is then removed so the
    // fixture's KeyMonitors no longer holds a callback capturing the local vector.
    EXPECT_FALSE(inspector.monitorsKeys());
    keys.remove(behind);
}

TEST_F(FrameInspectorTest, AWheelBurstCommitsOnceAndADragAtOnce) {
    QImage still(1600, 900, QImage::Format_RGB32);
    still.fill(Qt::darkGreen);
    std::vector<FrameCropWindow> commits;
    // A 1600×900 still in a square crop: a window the full 900 px tall spans 900/1600 = 0.5625 of
    // the width, which is the starting width checked below.
    InspectorCropCanvas canvas(still, 1.0, {},
                               [&](const FrameCropWindow& window) { commits.push_back(window); });
    canvas.resize(400, 400);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    EXPECT_NEAR(canvas.shownWindow().width, 0.5625, 1e-9);

    const QPointF centre(200, 200);
    // Each 120-unit notch is accepted and shrinks the window by 1.08, but the commit is held back
    // on the canvas's timer.
    for (int step = 0; step < 3; ++step) {
        QWheelEvent wheel(centre, canvas.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&canvas, &wheel);
        EXPECT_TRUE(wheel.isAccepted());
    }
    EXPECT_TRUE(commits.empty());
    EXPECT_TRUE(canvas.commitTimer().isActive());
    EXPECT_EQ(canvas.commitTimer().interval(), InspectorCropCanvas::commitDelayMs);
    // Firing stores the whole burst once: 0.5625 / 1.08³ ≈ 0.4465; a second fire finds nothing
    // pending.
    ASSERT_TRUE(canvas.firePendingCommit());
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(commits[0].width, 0.5625 / (1.08 * 1.08 * 1.08), 1e-9);
    EXPECT_FALSE(canvas.firePendingCommit());

    // A tiny delta goes on to whatever scrolls around the canvas.
    QWheelEvent small(centre, canvas.mapToGlobal(centre), QPoint(), QPoint(0, 6), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &small);
    EXPECT_FALSE(small.isAccepted());

    // A drag commits when it ends, without the delay.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(200, 200));
    // The pointer moves 100 px to the left in two steps, and the release commits right away rather
    // than waiting for the timer.
    QTest::mouseMove(&canvas, QPoint(150, 200));
    QTest::mouseMove(&canvas, QPoint(100, 200));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(100, 200));
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_GT(commits[1].x, commits[0].x) << "dragging left moves the window right";

    // A zoom just before the canvas goes is not stored.
    QWheelEvent last(centre, canvas.mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &last);
    // Hiding the canvas discards the zoom still waiting on the timer, so the commit count stays at
    // two.
    canvas.hide();
    EXPECT_FALSE(canvas.firePendingCommit());
    EXPECT_EQ(commits.size(), 2u);
}

TEST_F(FrameInspectorTest, ChoosersWriteTheModelAndAWheelPicksNothing) {
    AppState& model = startWith(1, false);
    const Uuid id = model.selectedProject()->frames[0].id;
    FrameInspector::Actions actions;
    // Only the crop-mode action is wired, and it writes straight to the model for the one still.
    actions.cropMode = [&](FrameCropMode mode) { model.setCropMode(mode, id); };
    FrameInspector inspector(model, keys, actions);
    inspector.setStill(model.selectedProject()->frames[0], false, false, false);
    inspector.resize(960, 720);
    inspector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    // The strength control starts hidden, before any upscale engine is chosen.
    EXPECT_FALSE(inspector.strength()->isVisible());

    // A wheel passing over the upscale chooser must not reach the creative entry.
    const QPointF at(10, 10);
    // Six notches sent straight to the picker would, if honoured, step the selection down toward
    // the creative entry.
    for (int step = 0; step < 6; ++step) {
        QWheelEvent wheel(at, inspector.upscalePicker()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(inspector.upscalePicker(), &wheel);
    }
    EXPECT_EQ(inspector.upscalePicker()->currentIndex(), 0);
    EXPECT_FALSE(inspector.creativeSelected());

    // Entry 2 stores metalFX in the export options, shows the strength control, and names the
    // engine in the preview key.
    inspector.chooseUpscale(2);
    EXPECT_EQ(model.exportOptions().stillUpscale, StillUpscale::metalFX);
    EXPECT_TRUE(inspector.strength()->isVisible());
    EXPECT_EQ(inspector.exportButton()->text(), "Export Studio 2×");
    EXPECT_NE(inspector.previewKey().find("-MetalFX-"), std::string::npos);

    // The creative entry changes only the inspector: the model keeps metalFX, while the preview
    // key falls back to Original and the strength control hides.
    inspector.chooseUpscale(FrameInspector::creativeEntry);
    EXPECT_TRUE(inspector.creativeSelected());
    EXPECT_FALSE(inspector.strength()->isVisible());
    EXPECT_EQ(inspector.exportButton()->text(), "Export creative upscale");
    EXPECT_EQ(model.exportOptions().stillUpscale, StillUpscale::metalFX) << "the export engine stays";
    EXPECT_NE(inspector.previewKey().find("-Original-"), std::string::npos);

    // Emitting activated directly acts like a user pick of entry 3, which the wired action stores
    // as portrait.
    inspector.cropPicker()->activated(3);
    EXPECT_EQ(model.selectedProject()->frames[0].cropMode, FrameCropMode::portrait);
    EXPECT_EQ(inspector.cropPicker()->currentIndex(), 3);
}

// An upscale whose first call waits until released, whatever the stop
// token says, so its result arrives after a newer run's.
struct SlowFirstUpscale {
    // Guards open, which release sets and the first call waits on.
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    // Counted before the wait, so the test can see that the first call has started even while it
    // is still blocked.
    std::atomic<int> calls = 0;
    std::atomic<int> returned = 0;

    QImage operator()(const QImage& picture, QColor marker) {
        // Only the very first call blocks; every later call returns at once.
        const int call = ++calls;
        if (call == 1) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return open; });
        }
        QImage result = picture.convertToFormat(QImage::Format_RGB32);
        // The result keeps the input's size but is filled with the marker colour, so the handler
        // can tell which run produced it.
        result.fill(marker);
        ++returned;
        return result;
    }
    void release() {
        std::lock_guard lock(mutex);
        // Setting the flag under the lock means the waiting predicate cannot miss the change
        // before notify_all wakes it.
        open = true;
        released.notify_all();
    }
};

TEST_F(FrameInspectorTest, AStalePreviewIsDropped) {
    if (!test::mediaToolsAvailable())
        GTEST_SKIP() << "ffmpeg is needed for a real master";
    AppState& model = startWith(1, true);
    const CandidateFrame still = model.selectedProject()->frames[0];
    std::vector<QColor> applied;
    int failures = 0;
    InspectorPreviewJob::Handlers handlers;
    // Records the corner colour of each preview that is applied, and also checks that the master
    // arrives at 640×360 with auto crops computed.
    handlers.done = [&](const Uuid&, const Uuid&, const PreviewPicture& picture, const QImage& master) {
        applied.push_back(picture.preview.pixelColor(0, 0));
        EXPECT_EQ(master.size(), QSize(640, 360));
        EXPECT_TRUE(picture.autoCrops.has_value());
    };
    handlers.failed = [&](const Uuid&) { ++failures; };
    InspectorPreviewJob job(model.master(), handlers);
    auto slow = std::make_shared<SlowFirstUpscale>();
    // Strength and stop token are ignored: metalFX paints red and lanczos paints green, so the
    // first run's result is red.
    job.setUpscale([slow](const QImage& picture, StillUpscale engine, double, std::stop_token) {
        return (*slow)(picture, engine == StillUpscale::metalFX ? QColor(Qt::red) : QColor(Qt::green));
    });

    InspectorPreviewJob::Request request;
    request.key = "first";
    request.projectID = model.selectedProject()->id;
    request.still = still;
    request.engine = StillUpscale::metalFX;
    request.wantsQuickPicture = false;
    job.start(request);
    // Waiting until the first call has begun makes sure the first run is blocked inside the
    // upscale before the second request starts.
    ASSERT_TRUE(test::runEventsUntil([&] { return slow->calls >= 1; }));

    request.key = "second";
    request.engine = StillUpscale::lanczos;
    job.start(request);
    // The second, lanczos run finishes first because the first run is still held.
    ASSERT_TRUE(test::runEventsUntil([&] { return !applied.empty(); }));
    slow->release();
    // Once both calls have returned, the first run's result is already on its way back to the job.
    ASSERT_TRUE(test::runEventsUntil([&] { return slow->returned == 2; }));
    // Whatever the first run still posts lands after this turn, and is dropped.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Only the newer green result is applied; the red one from the superseded "first" request is
    // dropped without counting as a failure.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], QColor(Qt::green));
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(job.isRunning());
}

TEST(FrameInspectorTexts, BadgeLabelsButtonAndNote) {
    CandidateFrame still;
    still.scores.sharpness = 0.8;
    still.scores.aesthetic = 0.8;
    still.scores.lumaMean = 0.5;
    // Middling scores with no hero flag give the plain badge.
    EXPECT_EQ(FrameInspectorTexts::badgeText(still), "Still");
    CandidateFrame hero = still;
    hero.isHero = true;
    // A luma mean this low adds the quality warning after the hero part.
    hero.scores.lumaMean = 0.01;
    EXPECT_EQ(FrameInspectorTexts::badgeText(hero), "Hero select · Below quality");

    // A StateLabel holds the text, the icon name and a flag, compared here as a whole.
    EXPECT_EQ(FrameInspectorTexts::keepLabel(false),
              (FrameInspectorTexts::StateLabel{"Reject", "circle", false}));
    EXPECT_EQ(FrameInspectorTexts::keepLabel(true).text, "Keep");
    EXPECT_EQ(FrameInspectorTexts::heroLabel(true),
              (FrameInspectorTexts::StateLabel{"Hero", "star.fill", true}));
    EXPECT_EQ(FrameInspectorTexts::heroLabel(false).text, "Make hero");

    ExportOptions options;
    options.stillUpscale = StillUpscale::metalFX;
    EXPECT_EQ(FrameInspectorTexts::exportButtonTitle(options, false), "Export Studio 2×");
    EXPECT_EQ(FrameInspectorTexts::exportButtonTitle(options, true), "Export creative upscale");

    using Size = FrameInspectorTexts::PixelSize;
    still.cropMode = FrameCropMode::source;
    // Without a known source size, the note cannot name output pixels.
    EXPECT_EQ(FrameInspectorTexts::exportNote(options, false, still, std::nullopt, std::nullopt, false),
              "Export Studio 2× writes this frame.");
    // Studio 2× doubles 1920×1080 to 3840×2160; the last argument set to true adds the compare
    // hint.
    EXPECT_EQ(
        FrameInspectorTexts::exportNote(options, false, still, Size{1920, 1080}, std::nullopt, true),
        "Export Studio 2× writes 3840×2160. Drag the line above to compare the original and the creative "
        "upscale.");
    ExportOptions original;
    // Default options give Original at the source size, and no compare hint even though the last
    // argument is true.
    EXPECT_EQ(FrameInspectorTexts::exportNote(original, false, still, Size{1920, 1080}, std::nullopt, true),
              "Export Original writes 1920×1080.");
    // For the creative choice the note points at the compare line until a creative size is known,
    // then states that size.
    EXPECT_EQ(FrameInspectorTexts::exportNote(options, true, still, Size{1920, 1080}, std::nullopt, true),
              "Export creative upscale saves the picture on the right of the line.");
    EXPECT_EQ(FrameInspectorTexts::exportNote(options, true, still, Size{1920, 1080}, Size{2048, 1152}, true),
              "Export creative upscale saves this picture, 2048×1152.");
}

TEST(FrameInspectorTexts, AMissingOriginalRowIsAddedAtTheMasterSize) {
    const Uuid id = Uuid::random();
    StillPixels::FinishedExport creative;
    creative.kind = StillPixels::FinishedExport::Kind::creative;
    creative.title = "Creative upscale";
    creative.path = "/tmp/c.png";
    // The creative row alone lacks an original row, so one is appended after it.
    const auto rows = FrameInspectorTexts::finishedExportRows({creative}, id, 1920, 1080);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].id, "original-" + id.toString());
    EXPECT_EQ(rows[1].menuTitle(), "Original 1920×1080");
    // The added original row has no file path.
    EXPECT_FALSE(rows[1].path.has_value());
    // A zero master size leaves the dimensions out of the title.
    EXPECT_EQ(FrameInspectorTexts::finishedExportRows({}, id, 0, 0)[0].menuTitle(), "Original");
    // Rows that already include the original get no second one.
    EXPECT_EQ(FrameInspectorTexts::finishedExportRows(rows, id, 1920, 1080).size(), 2u);
}

} // namespace
} // namespace quillmark
