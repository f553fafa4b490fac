/*
 * Drives the lyrics desk over a real model: typing into a line, nudging it, stepping its length,
 * adding, playing, slipping and deleting lines, and the empty state. Each action goes through the
 * widget, and the test reads the result back both from the stored project and from the cards,
 * including that a card is moved rather than rebuilt and keeps keyboard focus and cursor. The
 * fixture fixes the C locale so labels such as "2.0s" and "01:23" do not depend on the machine,
 * and restores the earlier locale afterwards. A test calls start, then mount, before touching the
 * desk.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/pack/PackJobController.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/TranscriptBuilders.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioText.h"
#include "ui/player/LengthStepper.h"
#include "ui/player/LyricCardList.h"
#include "ui/player/LyricLineCard.h"
#include "ui/player/LyricsDesk.h"
#include "ui/shell/ToolbarTestSupport.h"

namespace quillmark {
namespace {

// localeBefore is taken when the fixture is constructed, before SetUp changes the default.
class LyricsDeskTest : public test::TempHomeTest {
  protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(localeBefore); }

    // Stores the project as the library's only project, with updatedAt cleared, and starts the
    // harness loaded from it.
    AppState& start(QuillmarkProject project) {
        project.updatedAt = {};
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        return harness.startLoaded();
    }

    // A project with a non-empty audio bookmark and a complete transcript, so the desk shows cards
    // for the given lines.
    static QuillmarkProject withLines(std::vector<TranscriptSegment> lines) {
        QuillmarkProject project = test::namedProject("Lyrics");
        project.audioBookmark = std::vector<std::uint8_t>{1};
        project.audioDisplayName = "song.wav";
        project.transcriptStatus = TranscriptStatus::complete;
        project.transcript = std::move(lines);
        return project;
    }

    // Dereferenced without a check, so it only works once the model has a selected project.
    const QuillmarkProject& stored() const { return *harness.model->selectedProject(); }

    // The desk is kept in the fixture so it lives for the whole test; showActive makes it the
    // active window, which typed keys need to reach a field.
    LyricsDesk& mount(AppState& model) {
        desk = std::make_unique<LyricsDesk>(model);
        desk->resize(900, 640);
        EXPECT_TRUE(test::showActive(*desk));
        return *desk;
    }

    // Keys go to whichever widget has the keyboard, as a user's would.
    static void type(const QString& text) {
        // An ASSERT inside a void helper only leaves this helper; the test goes on after a
        // failure.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        test::typeText(*focused, text);
    }

    const QLocale localeBefore;
    test::AppStateHarness harness;
    std::unique_ptr<LyricsDesk> desk;
};

// The second line starts 0.05 after the first, so one nudge of 0.1 earlier takes it to 1.05 and
// before the first line. The cursor sits at 2 in "close": "o" gives "cloose" with the cursor at 3,
// then "x" gives "cloxose" with the cursor at 4.
TEST_F(LyricsDeskTest, KeystrokesLandInTheModelAndANudgeThatReordersKeepsFocusAndCursor) {
    const TranscriptSegment first = test::line(1.1, 2, "hold me");
    const TranscriptSegment second = test::line(1.15, 2, "close");
    const TranscriptSegment third = test::line(8, 2, "tonight");
    AppState& model = start(withLines({first, second, third}));
    LyricsDesk& view = mount(model);
    LyricLineCard* card = view.list().card(second.id);
    ASSERT_NE(card, nullptr);
    QLineEdit* field = &card->field();
    field->setFocus();
    field->setCursorPosition(2);

    type(QStringLiteral("o"));
    EXPECT_EQ(stored().transcript[1].text, "cloose") << "each keystroke is one edit of the whole text";
    type(QStringLiteral("x"));
    EXPECT_EQ(stored().transcript[1].text, "cloxose");
    EXPECT_EQ(field->text(), "cloxose");
    EXPECT_EQ(field->cursorPosition(), 4) << "the model's echo leaves the cursor where it was";

    // "−" moves the line before the first one: the card moves, it is not rebuilt.
    test::mouseClick(card->earlierButton());
    ASSERT_EQ(stored().transcript.front().id, second.id);
    // 1.15 − 0.1 = 1.05, now the earliest start.
    EXPECT_DOUBLE_EQ(stored().transcript.front().start, 1.05);
    EXPECT_EQ(view.list().card(second.id), card);
    // The moved card is the same object, now placed in the first slot, and the old first line's
    // card in the second.
    EXPECT_EQ(card->geometry(), view.list().cardRect(0));
    EXPECT_EQ(view.list().card(first.id)->geometry(), view.list().cardRect(1));
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->cursorPosition(), 4);

    // Typing still reaches the same field at cursor 4 after the reorder, giving "cloxyose" and
    // cursor 5.
    type(QStringLiteral("y"));
    EXPECT_EQ(stored().transcript.front().text, "cloxyose");
    EXPECT_EQ(field->cursorPosition(), 5);

    // An edit of another line redraws this card without touching the field.
    model.packJob().setLyricText(third.id, "tonight!");
    EXPECT_EQ(view.list().card(third.id)->field().text(), "tonight!");
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->cursorPosition(), 5);
}

TEST_F(LyricsDeskTest, ALengthOutsideTheStepperRangeIsShownUnwrittenUntilTheUserSteps) {
    const TranscriptSegment spoken = test::line(4, 15.0, "a long toast to the couple");
    const TranscriptSegment brief = test::line(30, 2.0, "cheers");
    AppState& model = start(withLines({spoken, brief}));
    // Counts every projectChanged, so the test can tell whether showing or stepping wrote
    // anything.
    int changes = 0;
    QObject::connect(&model, &AppState::projectChanged, [&] { ++changes; });
    LyricsDesk& view = mount(model);
    // Queued events run first so any write made by showing the desk would already be counted.
    test::runPendingEvents();

    LyricLineCard& card = *view.list().card(spoken.id);
    EXPECT_EQ(card.stepper().label(), "15.0s");
    EXPECT_EQ(changes, 0) << "showing the stored length wrote nothing";
    EXPECT_DOUBLE_EQ(stored().transcript.front().duration, 15.0);

    // 15.0 is past the 12-second end, so a step up is refused and nothing is written.
    test::clickAt(card.stepper(), card.stepper().upRect().center());
    EXPECT_EQ(changes, 0) << "a step up from past the end goes nowhere";
    EXPECT_DOUBLE_EQ(stored().transcript.front().duration, 15.0);

    // Stepping down moves 15.0 into the range at 12.0 and leaves the start at 4; the next step
    // down gives 11.9.
    test::clickAt(card.stepper(), card.stepper().downRect().center());
    EXPECT_DOUBLE_EQ(stored().transcript.front().duration, 12.0);
    EXPECT_DOUBLE_EQ(stored().transcript.front().start, 4.0);
    EXPECT_EQ(card.stepper().label(), "12.0s");
    test::clickAt(card.stepper(), card.stepper().downRect().center());
    EXPECT_DOUBLE_EQ(stored().transcript.front().duration, 11.9);

    LyricLineCard& other = *view.list().card(brief.id);
    // A length inside the range steps by 0.1: 2.0 becomes 2.1.
    test::clickAt(other.stepper(), other.stepper().upRect().center());
    EXPECT_DOUBLE_EQ(stored().transcript.back().duration, 2.1);
    EXPECT_EQ(other.stepper().label(), "2.1s");
}

// Starts with no lines, so the empty state shows. A line added at a playhead of 83.4 shows "01:23"
// with a 2.0-second length; one added at 0.05 sorts before it. Nudging that early line by −0.1 is
// clamped to 0 by the model, and its play button sets the playhead to its start.
TEST_F(LyricsDeskTest, AddLineAtThePlayheadNudgeClampAndPlayFromHere) {
    QuillmarkProject project = withLines({});
    project.transcriptStatus = TranscriptStatus::none;
    AppState& model = start(project);
    LyricsDesk& view = mount(model);
    ASSERT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.emptyMessage().text(), "No lyrics yet.");
    EXPECT_EQ(view.transcribeButton().text(), "Transcribe lyrics");

    model.setPlayheadSeconds(83.4);
    test::mouseClick(view.addLineButton());
    ASSERT_EQ(stored().transcript.size(), 1u);
    EXPECT_FALSE(view.showsEmptyState());
    EXPECT_EQ(view.transcribeButton().text(), "Re-transcribe lyrics");
    const Uuid added = stored().transcript.front().id;
    EXPECT_EQ(view.list().card(added)->startText().text(), "01:23");
    EXPECT_EQ(view.list().card(added)->stepper().label(), "2.0s");

    model.setPlayheadSeconds(0.05);
    test::mouseClick(view.addLineButton());
    ASSERT_EQ(stored().transcript.size(), 2u);
    const Uuid early = stored().transcript.front().id;
    ASSERT_NE(early, added) << "placed by start order";
    LyricLineCard& earlyCard = *view.list().card(early);
    EXPECT_EQ(earlyCard.geometry(), view.list().cardRect(0));

    test::mouseClick(earlyCard.earlierButton());
    EXPECT_EQ(stored().transcript.front().start, 0) << "the model clamps the nudge";
    test::mouseClick(earlyCard.playButton());
    EXPECT_EQ(model.statusMessage(), "Playhead set to 00:00. Open Desk to hear it.");
    EXPECT_EQ(model.review().playheadSeconds, 0);
    test::mouseClick(view.list().card(added)->playButton());
    EXPECT_DOUBLE_EQ(model.review().playheadSeconds, 83.4);
    EXPECT_EQ(model.statusMessage(), "Playhead set to 01:23. Open Desk to hear it.");

    test::mouseClick(view.slipLaterButton());
    EXPECT_EQ(model.statusMessage(), "Slipped lyrics by +0.10s.");
    EXPECT_DOUBLE_EQ(stored().transcript.back().start, 83.5);
    EXPECT_EQ(view.list().card(added)->startText().text(), "01:24");

    test::mouseClick(view.list().card(added)->deleteButton());
    ASSERT_EQ(stored().transcript.size(), 1u);
    // The model drops the line at once; the card list only shrinks after queued events run.
    test::runPendingEvents();
    EXPECT_EQ(view.list().cards().size(), 1u);
}

// A wedding project whose speech was denied gets the wedding subtitle and the denied message, with
// the empty-state transcribe button shown and enabled. A running job disables that button but not
// the header one. With the audio bookmark gone and the status back to none, the no-source message
// shows, the empty-state button hides, and the header button only reports that same message in the
// status.
TEST_F(LyricsDeskTest, TheEmptyStateFollowsTheStatusTheSourcesAndTheRunningJob) {
    QuillmarkProject project = withLines({});
    project.transcriptStatus = TranscriptStatus::denied;
    project.preset = PackPreset::wedding;
    project.pack = PackConfig(PackPreset::wedding);
    AppState& model = start(project);
    // A no-audio notice left from an earlier look at the audio: coming on
    // screen, the desk has the model check again, which clears it.
    model.setStatus("This file has no audio Quillmark can hear, so lyrics cannot be transcribed.",
                    StatusNotice::noAudio);
    LyricsDesk& view = mount(model);
    EXPECT_EQ(model.statusMessage(), "");
    EXPECT_EQ(view.subtitle().text(),
              "Edit timed vows or speeches. Slip the transcript if speech landed late or early.");
    EXPECT_EQ(view.emptyMessage().text(), "Speech is off — stills still work; captions will be empty.");
    EXPECT_TRUE(view.emptyTranscribeButton().isVisible());
    EXPECT_TRUE(view.emptyTranscribeButton().isEnabled());

    const Uuid id = stored().id;
    model.updateProject(
        id, [](QuillmarkProject& changed) { changed.phase = JobPhase::analyzing; }, ProjectSave::unsaved);
    EXPECT_FALSE(view.emptyTranscribeButton().isEnabled()) << "disabled while a job runs";
    EXPECT_TRUE(view.transcribeButton().isEnabled()) << "the header stays enabled";

    model.updateProject(
        id,
        [](QuillmarkProject& changed) {
            changed.phase = JobPhase::idle;
            changed.audioBookmark.reset();
            changed.transcriptStatus = TranscriptStatus::none;
        },
        ProjectSave::unsaved);
    EXPECT_EQ(view.emptyMessage().text(), "Add a video master or a song (MP3/WAV/M4A), then Run pack.");
    EXPECT_FALSE(view.emptyTranscribeButton().isVisible());
    test::mouseClick(view.transcribeButton());
    EXPECT_EQ(model.statusMessage(), "Add a video master or a song (MP3/WAV/M4A), then Run pack.");
}

} // namespace
} // namespace quillmark
