// The clip card and the clip inspector on one real clip session.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/pack/PackJobController.h"
#include "support/EventLoop.h"
#include "support/KeyPresses.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioSlider.h"
#include "ui/kit/StudioText.h"
#include "ui/player/ClipLyricOverlay.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/ClipViewsFixture.h"
#include "ui/player/MotionClipCard.h"
#include "ui/player/MotionInspector.h"
#include "ui/player/PlayerLayerView.h"
#include "ui/review/ReviewSelection.h"
#include "ui/shell/InspectorPresenter.h"
#include "ui/shell/KeyMonitor.h"

namespace quillmark {
namespace {

using test::clipAt;

// Cards built here share the fixture's model and one playback session. Every card gets the colour
// poster loader and a poster path of "/stills/one.jpg", which replaces any posterPath the caller
// passes in actions.
class ClipCardTest : public test::ClipViewsTest {
  protected:
    std::unique_ptr<MotionClipCard> makeCard(const Uuid& id, MotionClipCard::Actions actions = {}) {
        actions.posterPath = [](const MotionCandidate&) {
            return std::optional<std::string>("/stills/one.jpg");
        };
        auto card = std::make_unique<MotionClipCard>(*harness.model, session, id, std::move(actions),
                                                     test::colourPosterLoader());
        card->resize(900, 220);
        card->show();
        return card;
    }

    // Clicks at the widget's centre with the given modifiers.
    static void click(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(widget, Qt::LeftButton, modifiers,
                          QPoint(widget->width() / 2, widget->height() / 2));
    }

    // Clicks the card itself at the centre of the poster view's geometry, so the card receives the
    // event and applies its own handling of modifiers and clicks.
    void clickPoster(MotionClipCard& card, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint centre = card.posterView()->geometry().center();
        QTest::mouseClick(&card, Qt::LeftButton, modifiers, centre);
    }

    // The one session that every card and inspector in a test plays through; tests read
    // session.motionID and its controller to see what plays.
    ClipPlaybackSession session;
};

TEST_F(ClipCardTest, AClickPlaysASecondPausesStopBringsThePosterBack) {
    const auto master = makeMaster();
    // Needs a real master from makeMaster and a player that can decode it; otherwise the test is
    // skipped.
    if (master.empty() || !playerCanDecode())
        GTEST_SKIP() << "ffmpeg and the player's H.264 decoder are needed for a real clip";
    const MotionCandidate clip = clipAt(0.5, 2);
    start(clipProject({clip}), master);
    auto card = makeCard(clip.id);
    // Waits for the poster to load, since the poster is what the card shows until playback starts.
    ASSERT_TRUE(test::runEventsUntil([&] { return card->poster().has_value(); }));
    EXPECT_FALSE(card->playerView()->isVisible());
    EXPECT_FALSE(card->stopButton()->isVisible());

    clickPoster(*card);
    EXPECT_TRUE(card->isCurrent());
    ASSERT_TRUE(test::runEventsUntil([&] { return !card->playerView()->currentFrame().isNull(); },
                                     std::chrono::seconds(20)));
    ASSERT_TRUE(test::runEventsUntil([&] { return session.controller().isPlaying(); }));
    EXPECT_TRUE(card->playerView()->isVisible());
    EXPECT_EQ(card->playButton()->text(), "Pause");
    EXPECT_TRUE(card->stopButton()->isVisible());
    EXPECT_TRUE(card->volumeSlider()->isVisible());

    // A shorter clip while it plays: it goes on, looping over the new length.
    harness.model->setMotionRange(clip.id, std::nullopt, 1.5);
    EXPECT_TRUE(session.controller().isPlaying());
    EXPECT_DOUBLE_EQ(session.controller().endSeconds(), 2.0);

    clickPoster(*card);
    ASSERT_TRUE(test::runEventsUntil([&] { return !session.controller().isPlaying(); }));
    EXPECT_TRUE(card->isCurrent()) << "a pause keeps the clip and its picture";
    EXPECT_TRUE(card->playerView()->isVisible());
    EXPECT_EQ(card->playButton()->text(), "Play");

    // Stop, unlike pause, clears the session's clip and hides the player view, the stop button and
    // the volume slider.
    click(card->stopButton());
    EXPECT_FALSE(session.motionID().has_value());
    EXPECT_FALSE(card->playerView()->isVisible()) << "the poster is back";
    EXPECT_FALSE(card->stopButton()->isVisible());
    EXPECT_FALSE(card->volumeSlider()->isVisible());
}

TEST_F(ClipCardTest, CtrlAndShiftClicksSelectAndNeverPlay) {
    const MotionCandidate clip = clipAt(0.5, 2);
    // The master path does not need to exist here, because modified clicks never start playback:
    // Ctrl reaches gridToggle and Shift reaches gridRange, once each.
    start(clipProject({clip}), temp.home() / "master.mp4");
    int toggles = 0;
    int ranges = 0;
    MotionClipCard::Actions actions;
    actions.gridToggle = [&] { ++toggles; };
    actions.gridRange = [&] { ++ranges; };
    auto card = makeCard(clip.id, actions);
    clickPoster(*card, Qt::ControlModifier);
    clickPoster(*card, Qt::ShiftModifier);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(ranges, 1);
    EXPECT_FALSE(session.motionID().has_value());
}

TEST_F(ClipCardTest, WithoutAReadableMasterAClickDoesNothing) {
    const MotionCandidate clip = clipAt(0.5, 2);
    // No master path is passed to start, so neither the poster click nor the play button sets a
    // clip on the session.
    start(clipProject({clip}));
    auto card = makeCard(clip.id);
    clickPoster(*card);
    click(card->playButton());
    EXPECT_FALSE(session.motionID().has_value());
}

TEST_F(ClipCardTest, ALongClipKeepsItsLengthUntilTheUserStepsAndOneStepIsOneEdit) {
    // A 12-s clip of a project whose clips go up to 8 s.
    MotionCandidate clip = clipAt(3, 12);
    QuillmarkProject project = clipProject({clip});
    project.preset = PackPreset::full;
    start(project);
    QSignalSpy edits(harness.model.get(), &AppState::projectChanged);
    // Each step goes through setMotionRange, so the spy counts exactly one projectChanged per
    // step.
    auto card = makeCard(clip.id, {.setDuration = [&](double seconds) {
                             harness.model->setMotionRange(clip.id, std::nullopt, seconds);
                         }});
    test::runPendingEvents();
    EXPECT_EQ(stored().motions[0].duration, 12) << "showing the card changes nothing";
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(card->durationText()->text(), "12.0s");

    // Stepping down from 12 lands on the 8 s limit, not 11.75, as steppedClipDuration(12, -1, 8)
    // gives. After that, up is disabled, and clicking it adds no edit.
    click(card->durationDown());
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(stored().motions[0].duration, 8);
    EXPECT_EQ(card->durationText()->text(), "8.0s");
    EXPECT_FALSE(card->durationUp()->isEnabled()) << "at the longest clip";
    click(card->durationUp());
    EXPECT_EQ(edits.count(), 1);
}

TEST_F(ClipCardTest, LyricsShowOnlyWhenThereAreAnyAndANonFiniteScoreReadsZero) {
    const MotionCandidate clip = clipAt(20, 2);
    start(clipProject({clip}));
    auto card = makeCard(clip.id);
    EXPECT_EQ(card->scoreText()->text(), "Score 87");
    EXPECT_FALSE(card->lyricText()->isVisible()) << "no line near the range and no own lyric";
    EXPECT_TRUE(card->lyricOverlay()->text().isEmpty());

    // Moving the start to 0.6 s brings a transcript line into the clip's range. The overlay stays
    // empty until the lyric is included for this clip.
    harness.model->setMotionRange(clip.id, 0.6, std::nullopt);
    EXPECT_TRUE(card->lyricText()->isVisible());
    EXPECT_EQ(card->lyricText()->text(), "city lights are calling");
    EXPECT_TRUE(card->lyricOverlay()->text().isEmpty()) << "no overlay while the lyric is not burned in";
    harness.model->setIncludeLyrics(true, clip.id);
    EXPECT_EQ(card->lyricOverlay()->text(), "city lights are calling");

    // A damaged score (the library never stores one) reaches the card only
    // from memory.
    AppStateTestAccess::projects(*harness.model)[0].motions[0].score =
        std::numeric_limits<double>::quiet_NaN();
    // The score was changed in memory through AppStateTestAccess without a model call, so the
    // signal is emitted by hand to make the card redraw.
    emit harness.model->projectChanged(stored().id);
    EXPECT_EQ(card->scoreText()->text(), "Score 0");
}

TEST_F(ClipCardTest, CardAndInspectorShowOnePlayerAndClosingTheInspectorLeavesTheClipPlaying) {
    const auto master = makeMaster();
    if (master.empty() || !playerCanDecode())
        GTEST_SKIP() << "ffmpeg and the player's H.264 decoder are needed for a real clip";
    const MotionCandidate first = clipAt(0.5, 2);
    const MotionCandidate second = clipAt(2.5, 1);
    start(clipProject({first, second}), master);
    auto card = makeCard(first.id);
    KeyMonitors keys;
    QWidget window;
    window.resize(400, 300);
    window.show();
    ReviewSelection review(*harness.model);
    // The presenter opens clips as a window-modal sheet on window and shares the session with the
    // card.
    InspectorPresenter presenter(*harness.model, review, session, keys, &window);

    clickPoster(*card);
    ASSERT_TRUE(test::runEventsUntil([&] { return !card->playerView()->currentFrame().isNull(); },
                                     std::chrono::seconds(20)));
    presenter.inspectClip(first.id);
    ASSERT_NE(presenter.clipSheet(), nullptr);
    EXPECT_GE(presenter.clipSheet()->width(), InspectorPresenter::clipSheetWidth);
    EXPECT_GE(presenter.clipSheet()->height(), InspectorPresenter::clipSheetHeight);
    EXPECT_EQ(presenter.clipSheet()->windowModality(), Qt::WindowModal);
    MotionInspector* inspector = presenter.clipInspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->isCurrent());
    EXPECT_FALSE(inspector->canGoPrevious());
    EXPECT_TRUE(inspector->canGoNext());

    // Both views show the next picture the one player publishes.
    QSignalSpy inspectorFrames(inspector->playerView(), &PlayerLayerView::frameShown);
    ASSERT_TRUE(test::runEventsUntil([&] { return inspectorFrames.count() > 0; }, std::chrono::seconds(20)));
    EXPECT_EQ(inspector->playerView()->currentFrame(), card->playerView()->currentFrame());

    // A step shows the next clip, whose stage waits for a play of its own.
    inspector->nextButton()->click();
    EXPECT_EQ(review.inspectedMotionID(), second.id);
    EXPECT_EQ(presenter.clipInspector(), inspector) << "the sheet stays and shows the next clip";
    EXPECT_EQ(inspector->motionID(), second.id);
    EXPECT_TRUE(inspector->canGoPrevious());
    EXPECT_FALSE(inspector->canGoNext());
    EXPECT_FALSE(inspector->isCurrent());
    EXPECT_EQ(session.motionID(), first.id) << "stepping neither starts nor stops playback";

    presenter.closeClip();
    // Pending events run before the sheet is checked, and only then is it gone. The session still
    // plays the first clip, and the card's player view stays visible.
    test::runPendingEvents();
    EXPECT_EQ(presenter.clipSheet(), nullptr);
    EXPECT_EQ(session.motionID(), first.id);
    EXPECT_TRUE(session.controller().isPlaying()) << "closing the inspector leaves the clip playing";
    EXPECT_TRUE(card->playerView()->isVisible());
}

// Opens a standalone inspector whose previous, next and close actions only count calls, so the key
// tests can check which action a key reached.
class ClipInspectorKeysTest : public ClipCardTest {
  protected:
    // The inspector in a window of its own, made the active window.
    MotionInspector& open(const Uuid& id, bool canGoPrevious, bool canGoNext) {
        MotionInspector::Actions actions;
        actions.previous = [this] { ++previous; };
        actions.next = [this] { ++next; };
        actions.close = [this] { ++closes; };
        inspector = std::make_unique<MotionInspector>(*harness.model, session, keys, id, actions);
        // setMotion decides which neighbours exist, and that decides whether Left and Right act or
        // are swallowed.
        inspector->setMotion(id, canGoPrevious, canGoNext);
        inspector->resize(960, 720);
        inspector->show();
        activate(inspector.get());
        return *inspector;
    }

    // Presses a key where the keyboard would deliver it: the window's focus.
    static void press(QWidget* window, int key, const QString& text = {},
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the focused widget only when it belongs to the target window; otherwise
        // it goes to the window itself.
        test::pressKey(focus != nullptr && focus->window() == window ? focus : window, key, text, modifiers);
    }

    static void activate(QWidget* window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // A failed ASSERT here returns only from activate; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    KeyMonitors keys;
    std::unique_ptr<MotionInspector> inspector;
    int previous = 0;
    int next = 0;
    int closes = 0;
};

TEST_F(ClipInspectorKeysTest, KeysActInTheInspectorsActiveWindowOnly) {
    const MotionCandidate clip = clipAt(0.5, 2);
    // A missing master still lets the keys work: M toggles the volume 1, 0, 1, and Space sets the
    // shown clip on the session.
    start(clipProject({clip}), temp.home() / "missing-master.mp4");
    MotionInspector& view = open(clip.id, false, true);
    EXPECT_TRUE(view.monitorsKeys());

    press(&view, Qt::Key_M, "m");
    EXPECT_EQ(session.volume(), 0) << "M mutes";
    press(&view, Qt::Key_M, "m");
    EXPECT_EQ(session.volume(), 1) << "M again returns to the level before";
    press(&view, Qt::Key_M, "m", Qt::ControlModifier);
    EXPECT_EQ(session.volume(), 1) << "Ctrl+M is the menus'";
    press(&view, Qt::Key_Left);
    press(&view, Qt::Key_Right);
    EXPECT_EQ(previous, 0) << "no previous clip: the key is swallowed";
    EXPECT_EQ(next, 1);
    press(&view, Qt::Key_Space, " ");
    EXPECT_EQ(session.motionID(), clip.id) << "space starts the clip shown";

    // Another window (Settings, say) active: the inspector's keys do nothing there.
    QWidget settings;
    settings.resize(300, 200);
    settings.show();
    // With the settings window active, M and Right reach neither the session volume nor the next
    // counter.
    activate(&settings);
    press(&settings, Qt::Key_M, "m");
    press(&settings, Qt::Key_Right);
    EXPECT_EQ(session.volume(), 1);
    EXPECT_EQ(next, 1);

    view.hide();
    // Hiding the inspector stops its key monitoring.
    EXPECT_FALSE(view.monitorsKeys());
}

TEST_F(ClipInspectorKeysTest, TypingInTheTagPromptStaysThere) {
    const MotionCandidate clip = clipAt(0.5, 2);
    QString typed;
    AppServices services;
    // A text prompt of its own window, typed into as a user would.
    services.seams.promptForText = [&](const std::string&, const std::string&) -> std::optional<std::string> {
        QWidget prompt;
        auto* field = new QLineEdit(&prompt);
        prompt.show();
        activate(&prompt);
        field->setFocus();
        QTest::keyClicks(field, "m ");
        typed = field->text();
        return typed.toStdString();
    };
    start(clipProject({clip}), temp.home() / "missing-master.mp4", std::move(services));
    MotionInspector& view = open(clip.id, true, true);
    click(view.tagButton());
    EXPECT_EQ(typed, "m ");
    EXPECT_EQ(session.volume(), 1) << "nothing muted";
    EXPECT_FALSE(session.motionID().has_value()) << "nothing played";
    ASSERT_EQ(stored().motions[0].tags.size(), 1u);
    EXPECT_EQ(stored().motions[0].tags[0], "m");
}

TEST_F(ClipInspectorKeysTest, KeepLabelAndCaptionFollowTheClip) {
    // The reason holds a newline. With no lyric the caption shows the full reason, while the lyric
    // overlay shows only the first line once lyrics are included. toggleMotion flips the keep
    // label from "Reject clip" to "Keep clip".
    MotionCandidate clip = clipAt(40, 2, "Wide establishing\nshot");
    start(clipProject({clip}));
    MotionInspector& view = open(clip.id, false, false);
    EXPECT_EQ(view.keepButton()->text(), "Reject clip");
    EXPECT_EQ(view.caption()->text(), "Wide establishing\nshot") << "no lyric: the reason";
    harness.model->toggleMotion(clip.id);
    EXPECT_EQ(view.keepButton()->text(), "Keep clip");
    harness.model->setIncludeLyrics(true, clip.id);
    EXPECT_EQ(view.lyricOverlay()->text(), "Wide establishing");
}

} // namespace
} // namespace quillmark
