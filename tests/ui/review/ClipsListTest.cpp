// The clips list over a real model: cards made near the view and kept by
// id, the focus scrolled into view, and the legacy clip notice shown only
// for the project it was measured for.

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "support/EventLoop.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioText.h"
#include "ui/player/ClipViewsFixture.h"
#include "ui/player/MotionClipCard.h"
#include "ui/review/ClipsList.h"
#include "ui/review/ReviewSelection.h"

namespace quillmark {
namespace {

using test::clipAt;

// The list is built over the harness model, the shared playback session and the notice, then sized
// and shown so it has a viewport for deciding which cards are near the view. Actions default to
// empty, so a test passes only the callbacks it watches.
class ClipsListTest : public test::ClipViewsTest {
  protected:
    std::unique_ptr<ClipsList> makeList(ClipsList::Actions actions = {}) {
        auto list = std::make_unique<ClipsList>(*harness.model, session, notice, std::move(actions),
                                                test::colourPosterLoader());
        list->resize(1000, 700);
        list->show();
        return list;
    }

    // The session records which clip plays. The notice is updated while the list runs and is
    // checked through its key in the last test.
    ClipPlaybackSession session;
    LegacyClipNotice notice;
};

// Forty clips 5 s apart are loaded. At 1000 × 700, fewer than 20 cards are built, though all 40
// ids are listed in order. Toggling keep must return the same card object. Focusing the last clip
// must build its card, scroll down and mark it focused.
TEST_F(ClipsListTest, CardsAreMadeNearTheViewKeptByIdAndTheFocusIsScrolledTo) {
    std::vector<MotionCandidate> clips;
    for (int i = 0; i < 40; ++i)
        clips.push_back(clipAt(i * 5.0, 3));
    start(clipProject(clips));
    std::vector<Uuid> inspected;
    auto list = makeList({.inspect = [&](const Uuid& id) { inspected.push_back(id); }});
    // Cards are built after the list is shown, so the test runs the event loop until one exists.
    ASSERT_TRUE(test::runEventsUntil([&] { return list->builtCardCount() > 0; }));
    EXPECT_LT(list->builtCardCount(), 20u) << "only cards near the view are made";
    ASSERT_EQ(list->shownIDs().size(), 40u);
    EXPECT_EQ(list->shownIDs().front(), clips.front().id);

    MotionClipCard* first = list->card(clips.front().id);
    ASSERT_NE(first, nullptr);
    harness.model->toggleMotion(clips.front().id);
    EXPECT_EQ(list->card(clips.front().id), first) << "a keep toggle keeps the card";

    const Uuid last = clips.back().id;
    EXPECT_EQ(list->card(last), nullptr);
    // The focus is written through the test access and the signal is emitted by hand, so the list
    // reacts as it would to a real review change.
    AppStateTestAccess::review(*harness.model).reviewFocusID = last;
    emit harness.model->reviewChanged();
    ASSERT_TRUE(test::runEventsUntil([&] { return list->card(last) != nullptr; }));
    EXPECT_GT(list->scrollArea()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(list->card(last)->isFocused());

    // The card's view-larger button reaches the inspect action with that clip's id.
    list->card(last)->viewLargerButton()->click();
    EXPECT_EQ(inspected, std::vector<Uuid>{last});
}

// Ctrl on clip 0 toggles it and sets the anchor. Shift on clip 2 then extends from the anchor
// through clip 1, in the order the list passes to gridRange. Neither starts playback; a plain
// click on clip 1 plays it.
TEST_F(ClipsListTest, OnTheWindowsMarqueeCtrlAndShiftSelectAndAPlainClickPlays) {
    const std::vector<MotionCandidate> clips = {clipAt(1, 2), clipAt(6, 2), clipAt(11, 2)};
    start(clipProject(clips), temp.home() / "master.mp4");
    ReviewSelection review(*harness.model);
    auto list = makeList(
        {.gridToggle = [&](const Uuid& id) { review.toggleGridSelection(id); },
         .gridRange = [&](const Uuid& id,
                          const std::vector<Uuid>& ordered) { review.extendGridSelection(id, ordered); },
         .marquee = bindMarquee(review)});
    // The list learns the selection only through this connection, which pushes each change back so
    // isGridSelected reflects it.
    QObject::connect(&review, &ReviewSelection::gridSelectionChanged, list.get(),
                     [&] { list->setGridSelection(review.gridSelection()); });
    ASSERT_TRUE(test::runEventsUntil([&] { return list->card(clips[2].id) != nullptr; }));
    auto clickCard = [&](const Uuid& id, Qt::KeyboardModifiers modifiers) {
        MotionClipCard* card = list->card(id);
        // Clicks the centre of the poster, taken from its geometry, through QTest, so the card
        // sees a real press and release.
        QTest::mouseClick(card, Qt::LeftButton, modifiers, card->posterView()->geometry().center());
    };
    clickCard(clips[0].id, Qt::ControlModifier);
    clickCard(clips[2].id, Qt::ShiftModifier);
    EXPECT_EQ(review.gridSelection(), (std::set<Uuid>{clips[0].id, clips[1].id, clips[2].id}))
        << "Shift follows the list's order from the anchor";
    EXPECT_TRUE(list->card(clips[1].id)->isGridSelected());
    EXPECT_FALSE(session.motionID().has_value()) << "selecting never plays";
    clickCard(clips[1].id, Qt::NoModifier);
    EXPECT_EQ(session.motionID(), clips[1].id);
}

// Fresh-only with a query and no fresh clip shows the fresh text and a Show all button. That
// button must clear both filters, bringing the one clip back and leaving the header visible.
TEST_F(ClipsListTest, FreshOnlyWithNoFreshClipOffersShowAll) {
    start(clipProject({clipAt(1, 2)}));
    AppStateTestAccess::review(*harness.model).showFreshOnly = true;
    AppStateTestAccess::review(*harness.model).libraryQuery = "bride";
    auto list = makeList();
    EXPECT_EQ(list->emptyText()->text(), "No new clips in this pass.");
    EXPECT_TRUE(list->showAllButton()->isVisible());
    list->showAllButton()->click();
    EXPECT_FALSE(harness.model->review().showFreshOnly);
    EXPECT_TRUE(harness.model->review().libraryQuery.empty());
    EXPECT_EQ(list->shownIDs().size(), 1u);
    EXPECT_TRUE(list->headerBar()->isVisible()) << "the project has clips and stills";
}

// Two projects each have a master that failed to open: one holds an old small silent clip, the
// other a large clip with sound. The first project's notice must show, vanish at once on switching
// to the second, stay empty once the second's key is measured, and return on switching back.
TEST_F(ClipsListTest, ALegacyNoticeNeverShowsOnAnotherProjectsTab) {
    if (!test::mediaToolsAvailable())
        GTEST_SKIP() << "ffmpeg is needed to make clip files";
    // Old clips: small and silent. New clips: large, with sound.
    const auto oldClip = test::makeMedia(temp.home(), "old.mov",
                                         test::args({test::testPicture(1, 320, 180), {"-c:v", "mpeg4"}}));
    const auto newClip = test::makeMedia(
        temp.home(), "new.mov",
        test::args({test::testPicture(1, 1280, 720), test::testTone(1), {"-c:v", "mpeg4", "-shortest"}}));
    // A bookmark plus an error make the loaded model report the master as failed to open, which is
    // asserted below. That flag is part of the legacy key.
    auto failedMaster = [](QuillmarkProject project) {
        project.sourceBookmark = std::vector<std::uint8_t>{1, 2, 3};
        project.lastError = "The master could not be opened.";
        return project;
    };
    MotionCandidate oldMotion = clipAt(1, 2);
    oldMotion.filePath = oldClip.string();
    MotionCandidate newMotion = clipAt(1, 2);
    newMotion.filePath = newClip.string();
    QuillmarkProject first = failedMaster(clipProject({oldMotion}));
    QuillmarkProject second = failedMaster(clipProject({newMotion}));
    // A fresh id keeps the second project distinct from the first in the stored library.
    second.id = Uuid::random();
    first.updatedAt = {};
    second.updatedAt = {};
    PersistedState stored;
    stored.projects = {first, second};
    test::writeLibrary(stored);
    AppState& model = harness.startLoaded();
    model.setSelectedProjectID(first.id);
    ASSERT_TRUE(model.master().masterFailedToOpen());

    auto list = makeList();
    ASSERT_TRUE(test::runEventsUntil([&] { return !list->noticeText().isEmpty(); }));
    EXPECT_TRUE(list->noticeText().startsWith("These clips are the old small silent files."));

    model.setSelectedProjectID(second.id);
    // This is checked before any events run: the stale notice must drop at once, not only after a
    // new measurement.
    EXPECT_TRUE(list->noticeText().isEmpty()) << "the first project's notice is not the second's";
    // Waiting until the notice's key matches the second project shows that its measurement has
    // run. The notice must still be empty afterwards.
    ASSERT_TRUE(
        test::runEventsUntil([&] { return notice.key == legacyClipKey(model.selectedProject(), true); }));
    EXPECT_TRUE(list->noticeText().isEmpty());

    model.setSelectedProjectID(first.id);
    // Switching back must measure and show the first project's notice again.
    ASSERT_TRUE(test::runEventsUntil([&] { return !list->noticeText().isEmpty(); }));
}

} // namespace
} // namespace quillmark
