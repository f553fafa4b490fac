// The Desk's master stage and its player in the window, on a real model: the
// strip's drags, "[" and "]", drops and clicks, the menus, the duration
// correction and the loads a newer one replaced.

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include "app/pack/PackJobController.h"
#include "support/KeyPresses.h"
#include "ui/kit/ScrubStrip.h"
#include "ui/kit/StudioSlider.h"
#include "ui/kit/PlayerControlButton.h"
#include "ui/shell/ContentViewSheets.h"
#include "ui/shell/InterruptedJobBanner.h"
#include "ui/shell/StageFixture.h"
#include "ui/shell/StageNoticeStrip.h"
#include "ui/shell/StudioToolbarTitle.h"

namespace quillmark {
namespace {

// Sends a synthetic mouse event at x, at half the widget's height. The changed button is always
// the left one, and `buttons` is the state held afterwards, so a release passes Qt::NoButton.
// sendEvent delivers it synchronously.
void mouse(QWidget& widget, QEvent::Type type, double x, Qt::MouseButtons buttons) {
    const QPointF at(x, widget.height() / 2.0);
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Sends a mouse context-menu event at the widget's centre. Returns the active popup as a menu, or
// nullptr when nothing opened, which the song-card check relies on.
QMenu* openMenu(QWidget& widget) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, widget.rect().center(),
                            widget.mapToGlobal(widget.rect().center()));
    QApplication::sendEvent(&widget, &event);
    test::runPendingEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A left press and release at the centre, then pending events, so any panel request or state
// change has landed before the caller checks.
void click(QWidget& widget) {
    mouse(widget, QEvent::MouseButtonPress, widget.width() / 2.0, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, widget.width() / 2.0, Qt::NoButton);
    test::runPendingEvents();
}

// Types into whatever has the keyboard focus, as the keyboard would.
void typeKey(QWidget& window, int key, const QString& text) {
    // Falls back to the window when nothing has focus.
    QWidget* focus = QApplication::focusWidget();
    test::pressKey(focus != nullptr ? focus : &window, key, text);
}

// Menu texts without the dividers, so the checks can compare titles alone.
QStringList titles(const QMenu& menu) {
    QStringList found;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            found << action->text();
    return found;
}

class MasterStageTest : public test::StageTest {
  protected:
    // Dereferences the selected project, so a project must be selected.
    const QuillmarkProject& selected() { return *model().selectedProject(); }
};

// With the range 0 to 20, In sits at x 0 and Out at the strip's end. A press at 14 s is far from
// both handles, which is why the later scrub grabs the playhead.
TEST_F(MasterStageTest, StripDragsEditTheRangeLiveAndSaveOnceOnReleaseHeldToTheMaster) {
    QM_REQUIRE_FFMPEG();
    open({masteredProject("Drag")});
    window->resize(1480, 920);
    MasterPlayer* player = waitForPlayer();
    ASSERT_NE(player, nullptr);
    // The range is saved and its stamp kept. The clock then moves 5 s so any later stamp differs
    // from the kept one.
    model().packJob().setSocialRange(5, 10, true);
    harness.runDebouncedSave();
    const auto stamped = selected().updatedAt;
    harness.clock.advance(std::chrono::seconds(5));
    ScrubStrip& strip = *player->strip();
    ASSERT_EQ(strip.range(), (StripRange{5, 10}));
    EXPECT_EQ(player->rangeText(), "In 00:05  \u2013  Out 00:10");

    // The In handle, dragged left and past the strip's start.
    mouse(strip, QEvent::MouseButtonPress, strip.xOf(5), Qt::LeftButton);
    mouse(strip, QEvent::MouseMove, strip.xOf(3), Qt::LeftButton);
    // The model follows the drag live, but the project is only stamped when the mouse is released.
    EXPECT_NEAR(selected().socialRangeStart, 3, 0.1) << "written while dragging";
    EXPECT_EQ(selected().updatedAt, stamped) << "neither stamped nor saved while dragging";
    // x -80 lies left of the strip, so In is held to 0.
    mouse(strip, QEvent::MouseMove, -80, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(selected().socialRangeStart, 0);
    mouse(strip, QEvent::MouseButtonRelease, -80, Qt::NoButton);
    EXPECT_DOUBLE_EQ(selected().socialRangeStart, 0);
    EXPECT_NEAR(selected().socialRangeDuration, 10, 1e-9) << "Out stays";
    EXPECT_NE(selected().updatedAt, stamped) << "stamped once on release";
    EXPECT_EQ(player->rangeText(), "In 00:00  \u2013  Out 00:10");
    // Runs the debounced save and reads the library back, to show the released value was written
    // to disk.
    harness.runDebouncedSave();
    const auto stored = test::readLibrary();
    ASSERT_EQ(stored.projects.size(), 1u);
    EXPECT_DOUBLE_EQ(stored.projects[0].socialRangeStart, 0);

    // The Out handle, past the end: held to the master's length.
    mouse(strip, QEvent::MouseButtonPress, strip.xOf(10), Qt::LeftButton);
    // 200 pt past the end holds Out to 20 s, the master's length here.
    mouse(strip, QEvent::MouseMove, strip.width() + 200, Qt::LeftButton);
    mouse(strip, QEvent::MouseButtonRelease, strip.width() + 200, Qt::NoButton);
    EXPECT_NEAR(selected().socialRangeStart + selected().socialRangeDuration, 20, 1e-9);

    // The playhead: scrubbing moves the shown time and the model's playhead;
    // the player seeks once, on release.
    ASSERT_NE(fake, nullptr);
    // Seeks are counted from here, so only the scrub's own seeks are checked.
    const std::size_t seeks = fake->seeks().size();
    mouse(strip, QEvent::MouseButtonPress, strip.xOf(14), Qt::LeftButton);
    mouse(strip, QEvent::MouseMove, strip.xOf(15), Qt::LeftButton);
    // No seek during the drag, even though the playhead and the time text already show 15 s.
    EXPECT_EQ(fake->seeks().size(), seeks);
    EXPECT_NEAR(model().review().playheadSeconds, 15, 0.1);
    EXPECT_EQ(player->timeText(), "00:15");
    mouse(strip, QEvent::MouseButtonRelease, strip.xOf(15), Qt::NoButton);
    ASSERT_EQ(fake->seeks().size(), seeks + 1);
    EXPECT_NEAR(fake->seeks().back(), 15, 0.1);
}

TEST_F(MasterStageTest, BracketsSetInAndOutUnlessTypedInTheTitleFieldOrASheet) {
    QM_REQUIRE_FFMPEG();
    open({masteredProject("Keys")});
    MasterPlayer* player = waitForPlayer();
    ASSERT_NE(player, nullptr);
    // The window must be active for the bracket keys to reach the player.
    QApplication::setActiveWindow(window.get());
    // The fake's position only reaches the player's shown time on a tick.
    fake->setPosition(3);
    player->controller().tick();
    ASSERT_DOUBLE_EQ(player->displayTime(), 3);
    int reviews = 0;
    // Counts reviewChanged, to show that playback ticks update the playhead without emitting it.
    QObject::connect(&model(), &AppState::reviewChanged, player, [&] { ++reviews; });
    fake->setPosition(3.25);
    player->controller().tick();
    EXPECT_EQ(reviews, 0) << "playback keeps the playhead without waking the review's followers";
    EXPECT_DOUBLE_EQ(model().review().playheadSeconds, 3.25);

    fake->setPosition(1);
    player->controller().tick();
    // Focus on the play button, not a text field, so "[" sets In at the 1-s playhead.
    player->playButton()->setFocus();
    typeKey(*window, Qt::Key_BracketLeft, "[");
    EXPECT_DOUBLE_EQ(selected().socialRangeStart, 1);
    fake->setPosition(3);
    player->controller().tick();
    typeKey(*window, Qt::Key_BracketRight, "]");
    EXPECT_DOUBLE_EQ(selected().socialRangeStart + selected().socialRangeDuration, 3);
    EXPECT_EQ(player->rangeText(), "In 00:01  \u2013  Out 00:03");

    // With the artist field focused, "[" is typed as text and In stays at 1.
    auto* title = content().mainColumn()->findChild<ToolbarTitleEditor*>();
    ASSERT_NE(title, nullptr);
    QLineEdit* field = title->artistField();
    field->setFocus();
    test::pressKey(field, Qt::Key_BracketLeft, "[");
    EXPECT_TRUE(field->text().contains("[")) << "typed into the field";
    EXPECT_DOUBLE_EQ(selected().socialRangeStart, 1);

    // A new-project sheet is opened through the model. Keys pressed inside the sheet leave both
    // marks as they were.
    SheetState sheets = model().sheets();
    sheets.isShowingNewProject = true;
    model().setSheets(sheets);
    test::runPendingEvents();
    QDialog* sheet = content().sheets().current();
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);
    sheet->setFocus();
    test::pressKey(sheet, Qt::Key_BracketRight, "]");
    test::pressKey(sheet, Qt::Key_BracketLeft, "[");
    EXPECT_DOUBLE_EQ(selected().socialRangeStart, 1) << "a key in a sheet leaves the marks behind it";
    EXPECT_DOUBLE_EQ(selected().socialRangeStart + selected().socialRangeDuration, 3);
}

TEST_F(MasterStageTest, ADropOnTheStageReachesTheModelOnceAndTurnsTheBorderGold) {
    // Opened with no project, so the stage starts empty.
    open();
    MasterStage& desk = stage();
    EXPECT_EQ(desk.content(), StageContent::empty);
    const auto note = test::writeTextFile(temp.home() / "notes.txt", "not a movie");
    int statuses = 0;
    QObject::connect(&model(), &AppState::statusMessageChanged, &desk, [&] { ++statuses; });
    // A plain text file is dragged in; the border lights while the drag is over the stage.
    ASSERT_TRUE(dragEnter(desk, {note}));
    EXPECT_TRUE(desk.borderTargeted());
    drop(desk);
    ASSERT_TRUE(test::runEventsUntil([&] { return !model().statusMessage().empty(); }));
    // The extra 100 ms gives a second status the time to arrive, so the count of one is
    // meaningful.
    test::runEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(model().statusMessage(), "notes.txt isn\u2019t a song or video Quillmark can open.");
    EXPECT_EQ(statuses, 1);
    // After the drop the border is no longer targeted, and the refusal text is the banner's
    // message.
    EXPECT_FALSE(desk.borderTargeted());
    EXPECT_EQ(desk.noticeStrip()->banner()->message().toStdString(), model().statusMessage())
        << "the refusal shows in the notice strip";
}

TEST_F(MasterStageTest, WithoutAMasterAClickOpensAPanelAndNoMenuWithOneTheMenuOffersStillAndReveals) {
    QM_REQUIRE_FFMPEG();
    QuillmarkProject song = test::namedProject("Song only");
    song.audioDisplayName = "song.wav";
    open({song, masteredProject("With master")});
    MasterStage* desk = &stage();
    // A song without a master shows the song card, which opens no context menu. A click on the
    // picture area opens one panel request.
    EXPECT_EQ(desk->content(), StageContent::songCard);
    EXPECT_EQ(openMenu(*desk), nullptr);
    harness.dialogs.openRequests.clear();
    click(*desk->pictureArea());
    EXPECT_EQ(harness.dialogs.openRequests.size(), 1u) << "the song panel";

    model().setSelectedProjectID(model().projects()[1].id);
    test::runPendingEvents();
    ASSERT_NE(waitForPlayer(), nullptr);
    desk = &stage();
    // Requests are counted from here, to show that a click with a master asks for no panel.
    const std::size_t panels = harness.dialogs.openRequests.size();
    click(*desk->pictureArea());
    EXPECT_EQ(harness.dialogs.openRequests.size(), panels) << "no panel with a master";
    QMenu* menu = openMenu(*desk->player()->pictureArea());
    ASSERT_NE(menu, nullptr);
    const QStringList items = titles(*menu);
    EXPECT_TRUE(items.contains("Export Still"));
    // The last four items are the reveals, in this order.
    EXPECT_EQ(items.mid(items.size() - 4),
              (QStringList{"Reveal Master", "Reveal Song", "Reveal Vocals", "Reveal Instrumental"}));
    // Triggering "Reveal Master" gives exactly one revealer window.
    for (QAction* action : menu->actions())
        if (action->text() == "Reveal Master")
            action->trigger();
    EXPECT_EQ(revealer.windows.size(), 1u);
    // Closes the popup so it does not stay open past the test.
    menu->close();
}

TEST_F(MasterStageTest, TheDurationIsCorrectedOnThePlayersOwnProjectAndALateLoadChangesNothing) {
    QM_REQUIRE_FFMPEG();
    QuillmarkProject own = masteredProject("Own");
    CandidateFrame still;
    still.timestamp = 4;
    own.frames = {still};
    QuillmarkProject other = masteredProject("Other");
    open({other, own});
    // The player belongs to the project that is not selected.
    MasterPlayer player(model(), stageLinks, own.id, master);
    test::FakeMediaBackend& backend = *fake;
    // The backend reports 31 s. "Own" takes it, "Other" keeps its 20 s, and the one seek goes to
    // the still at 4 s, past the 1-s mark.
    backend.reportStatus({MediaItemStatus::Kind::ready, 31});
    test::runPendingEvents();
    EXPECT_DOUBLE_EQ(model().project(own.id)->sourceDuration, 31);
    EXPECT_DOUBLE_EQ(model().project(other.id)->sourceDuration, 20);
    EXPECT_EQ(backend.seeks(), std::vector<double>{4}) << "the first still after 1 s";

    // Once a new URL is set, the backend's serial changes. Statuses reported under the old serial
    // must not alter the duration, the preview state, the message or the seek count.
    const std::uint64_t replaced = backend.currentSerial();
    const auto second = temp.home() / "second.mp4";
    std::filesystem::copy_file(master, second);
    player.setURL(second);
    ASSERT_NE(backend.currentSerial(), replaced);
    backend.reportStatus({MediaItemStatus::Kind::ready, 50}, replaced);
    backend.reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{true, "gone"}}, replaced);
    test::runEventsFor(std::chrono::milliseconds(100));
    EXPECT_DOUBLE_EQ(model().project(own.id)->sourceDuration, 31);
    EXPECT_FALSE(player.controller().cannotPreview());
    EXPECT_EQ(player.messageText(), "");
    EXPECT_EQ(backend.seeks().size(), 1u);
}

TEST_F(MasterStageTest, AccessibleNamesOfThePlayer) {
    QM_REQUIRE_FFMPEG();
    open({masteredProject("Names")});
    MasterPlayer* player = waitForPlayer();
    ASSERT_NE(player, nullptr);
    // Returns an empty string when the widget has no accessible interface.
    auto name = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(name(player), "Play master");
    EXPECT_EQ(name(player->muteButton()), "Mute master");
    EXPECT_EQ(name(player->levelSlider()), "Master volume");
    EXPECT_EQ(name(player->inButton()), "Set In at playhead");
    // The player's name flips from "Play master" to "Pause master" once playback starts.
    player->controller().togglePlayback();
    EXPECT_EQ(name(player), "Pause master");
}

} // namespace
} // namespace quillmark
