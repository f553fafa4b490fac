// The selected review tab's content in the window: which host each tab
// gets, a visit builds its views anew, and the ways into a tab from its
// neighbours (a timeline beat, a search hit, a clip card's "View larger").

#include <string>
#include <vector>

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include "support/AppStateTestAccess.h"
#include "support/KeyPresses.h"
#include "support/MediaFixtures.h"
#include "ui/kit/EmptyJobBar.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/player/AudioDesk.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/player/LyricsDesk.h"
#include "ui/player/MotionClipCard.h"
#include "ui/review/ActionTimeline.h"
#include "ui/review/ClipsList.h"
#include "ui/review/ProjectSearchResults.h"
#include "ui/review/ReviewBar.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionEmptyState.h"
#include "ui/review/SectionPickerBar.h"
#include "ui/review/SocialRecipeBar.h"
#include "ui/review/SocialWall.h"
#include "ui/review/StillsWall.h"
#include "ui/shell/BatchWall.h"
#include "ui/shell/ContentViewFixture.h"
#include "ui/shell/DeskView.h"
#include "ui/shell/GenerateMoreBar.h"
#include "ui/shell/InspectorPresenter.h"
#include "ui/shell/KeyMonitor.h"
#include "ui/shell/PackPanel.h"

namespace quillmark {
namespace {

// Every still gets a fresh random id, so two calls never produce the same id. Selection, fresh and
// other flags keep their defaults.
CandidateFrame still(double time, const std::string& lyric, bool hero = false) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = time;
    frame.lyric = lyric;
    frame.isHero = hero;
    return frame;
}

// Every clip lasts 3 seconds and gets a fresh random id.
MotionCandidate clip(double start, const std::string& lyric) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.start = start;
    motion.duration = 3;
    motion.lyric = lyric;
    return motion;
}

class SectionHostsTest : public test::ContentViewTest {
  protected:
    // Stills sit at 12, 75 and 130 seconds, with the first as hero. Clips sit at 40 and 90. Two
    // still lyrics and one clip lyric contain "neon", which gives the search test its three hits.
    // The only beat runs from 70 to 78 and links the still at 75 by id.
    QuillmarkProject reviewed(bool master = true) {
        QuillmarkProject project = test::namedProject("Nova Lights");
        if (master)
            project = withMaster(project);
        project.frames = {still(12, "neon rain", true), still(75, "neon city"), still(130, "quiet bridge")};
        project.motions = {clip(40, "neon skyline"), clip(90, "bridge run")};
        ActionBeat beat;
        beat.start = 70;
        beat.duration = 8;
        beat.action = VisualAction::performance;
        beat.transcript = "neon city";
        beat.linkedFrameIDs = {project.frames[1].id};
        project.actionBeats = {beat};
        return project;
    }

    // Flushes pending events so a setSelection just made has swapped in its content, then returns
    // that content.
    QWidget& shown() {
        test::runPendingEvents();
        QWidget* section = content().sectionContent();
        EXPECT_NE(section, nullptr);
        return *section;
    }
    // The tab's content itself or a view inside it.
    template <class T> T* host() {
        QWidget& content = shown();
        if (auto* itself = qobject_cast<T*>(&content))
            return itself;
        return content.findChild<T*>();
    }
    PackPanel* panel() { return host<PackPanel>(); }
};

TEST_F(SectionHostsTest, EachTabGetsItsHostOverItsPackPanel) {
    struct Case {
        ReviewSection section;
        std::function<bool(QWidget&)> hosts;
    };
    // The typed null pointer only carries its type. The inner lambda captures nothing, because
    // decltype(type) is unevaluated and needs no capture.
    const auto has = [](auto* type) {
        return [](QWidget& content) {
            using T = std::remove_pointer_t<decltype(type)>;
            return qobject_cast<T*>(&content) != nullptr || content.findChild<T*>() != nullptr;
        };
    };
    // The hero and social tabs both host a StillsWall. They differ only in ordering and in the
    // panel's section.
    const Case cases[] = {
        {ReviewSection::moments, has(static_cast<DeskView*>(nullptr))},
        {ReviewSection::hero, has(static_cast<StillsWall*>(nullptr))},
        {ReviewSection::social, has(static_cast<StillsWall*>(nullptr))},
        {ReviewSection::motion, has(static_cast<ClipsList*>(nullptr))},
        {ReviewSection::lyrics, has(static_cast<LyricsDesk*>(nullptr))},
        {ReviewSection::audio, has(static_cast<AudioDesk*>(nullptr))},
        {ReviewSection::timeline, has(static_cast<ActionTimeline*>(nullptr))},
        {ReviewSection::batch, has(static_cast<BatchWall*>(nullptr))},
    };
    const QuillmarkProject project = reviewed();
    ContentView& view = open({project});
    for (const Case& tab : cases) {
        SCOPED_TRACE(static_cast<int>(tab.section));
        view.setSelection(tab.section);
        EXPECT_TRUE(tab.hosts(shown()));
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->section(), tab.section);
        // Exactly one PackPanel per tab, so a host never stacks a second one under the first.
        EXPECT_EQ(shown().findChildren<PackPanel*>().size(), 1u);
    }

    view.setSelection(ReviewSection::hero);
    auto* hero = shown().findChild<StillsWall*>();
    // frames[0] is the project's hero, and the hero tab lists it first.
    EXPECT_EQ(hero->frames().front().id, project.frames[0].id) << "the hero first";
    view.setSelection(ReviewSection::social);
    EXPECT_EQ(shown().findChild<StillsWall*>()->orderedIDs().front(), project.frames[0].id);
    view.setSelection(ReviewSection::motion);
    // Both clips of reviewed() are listed, including the unselected one.
    EXPECT_EQ(shown().findChild<ClipsList*>()->shownIDs().size(), 2u);
}

TEST_F(SectionHostsTest, WithoutAProjectOrAMasterTheTabsSayWhatIsMissing) {
    // Opens with no project at all, so every tab has nothing to show.
    ContentView& view = open();
    const QString addSomething = "Add a video master or a song (MP3/WAV/M4A), then Run pack.";
    // Lyrics and audio accept either a master or a song, so their empty state names both.
    for (ReviewSection section : {ReviewSection::lyrics, ReviewSection::audio}) {
        view.setSelection(section);
        auto* empty = shown().findChild<SectionEmptyState*>();
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->message(), addSomething);
    }
    // Timeline and batch need a master. Even the empty state keeps a pack panel set to its own
    // section.
    for (ReviewSection section : {ReviewSection::timeline, ReviewSection::batch}) {
        view.setSelection(section);
        auto* empty = shown().findChild<SectionEmptyState*>();
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->message(), "Drop a master first.");
        EXPECT_EQ(panel()->section(), section);
    }
    view.setSelection(ReviewSection::moments);
    auto* desk = qobject_cast<DeskView*>(&shown());
    ASSERT_NE(desk, nullptr);
    // Without a master the desk hides both its section chips and its job bar.
    EXPECT_FALSE(desk->sectionPicker()->isVisibleTo(desk)) << "no chips without a master";
    EXPECT_FALSE(desk->jobBar()->isVisibleTo(desk));
    view.setSelection(ReviewSection::social);
    // The social tab still builds its wall, with no frames, rather than showing an empty-state
    // message.
    EXPECT_TRUE(shown().findChild<StillsWall*>()->frames().empty());
}

// Stills and a beat are enough for the timeline, but the batch tab shows its empty state instead
// of building a BatchWall.
TEST_F(SectionHostsTest, AProjectWithoutAMasterHasATimelineButNoNineBySixteenWall) {
    ContentView& view = open({reviewed(false)});
    view.setSelection(ReviewSection::timeline);
    EXPECT_NE(shown().findChild<ActionTimeline*>(), nullptr);
    view.setSelection(ReviewSection::batch);
    EXPECT_EQ(host<BatchWall>(), nullptr);
    EXPECT_EQ(shown().findChild<SectionEmptyState*>()->message(), "Drop a master first.");
}

TEST_F(SectionHostsTest, TheDeskShowsItsChipsAndJobBarOnlyWhileTheyApply) {
    // A new project with a master but no stills or verticals, which is when the desk shows both
    // the chips and the job bar.
    QuillmarkProject project = withMaster(test::namedProject("Fresh"));
    ContentView& view = open({project});
    auto* desk = qobject_cast<DeskView*>(&shown());
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(desk->sectionPicker()->isVisibleTo(desk));
    EXPECT_TRUE(desk->jobBar()->isVisibleTo(desk));
    EXPECT_EQ(desk->packPanel()->section(), ReviewSection::moments);

    // Edits the selected project to add one default vertical. The desk should react in place
    // rather than be replaced.
    model().updateSelectedProject(
        [](QuillmarkProject& edited) { edited.socialVersions = {SocialVersion{}}; });
    test::runPendingEvents();
    // The same DeskView instance survives the edit. Only its job bar changes.
    ASSERT_EQ(qobject_cast<DeskView*>(view.sectionContent()), desk);
    EXPECT_FALSE(desk->jobBar()->isVisibleTo(desk)) << "the first vertical ends the what-to-run bar";
}

TEST_F(SectionHostsTest, AVisitBuildsItsViewsAnew) {
    ContentView& view = open({reviewed()});
    view.setSelection(ReviewSection::batch);
    auto* batch = host<BatchWall>();
    ASSERT_NE(batch, nullptr);
    // QPointer becomes null when its widget is deleted, which is how the test sees the old views
    // go.
    QPointer<SocialRecipeBar> recipe = batch->recipeBar();
    view.setSelection(ReviewSection::motion);
    QPointer<ClipsList> list = shown().findChild<ClipsList*>();
    view.setSelection(ReviewSection::batch);
    // Widgets passed to deleteLater are only destroyed when DeferredDelete events are delivered.
    // Flushing them here makes the two null checks meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(recipe.isNull()) << "the old tab's views are gone";
    EXPECT_TRUE(list.isNull());
    ASSERT_NE(host<BatchWall>(), nullptr);
    EXPECT_NE(host<BatchWall>()->recipeBar(), nullptr);
}

TEST_F(SectionHostsTest, TheNineBySixteenWallReplacesItsEmptyStateWithTheFirstVersion) {
    ContentView& view = open({reviewed()});
    view.setSelection(ReviewSection::batch);
    auto* batch = host<BatchWall>();
    ASSERT_NE(batch, nullptr);
    // reviewed() has no verticals, so the BatchWall shows its empty state and no wall.
    EXPECT_EQ(batch->wall(), nullptr);
    ASSERT_NE(batch->emptyState(), nullptr);
    EXPECT_EQ(batch->emptyState()->message(),
              "No 9:16 verticals yet. Filter the chips above, then run this tab.");
    EXPECT_TRUE(batch->recipeBar()->isVisibleTo(batch)) << "the chips stay above the empty state";

    SocialVersion version;
    version.id = Uuid::random();
    version.rangeStart = 10;
    version.rangeDuration = 15;
    // Adding the first version must swap the empty state for a wall inside the same BatchWall, not
    // rebuild the host.
    model().updateSelectedProject([&](QuillmarkProject& edited) { edited.socialVersions = {version}; });
    test::runPendingEvents();
    ASSERT_EQ(host<BatchWall>(), batch);
    ASSERT_NE(batch->wall(), nullptr);
    EXPECT_EQ(batch->emptyState(), nullptr);
    // Emits the wall's signal directly, the same as a card's Edit, and checks that the window
    // routes it into the review state.
    emit batch->wall()->editRequested(version.id);
    EXPECT_EQ(view.review().inspectedVersionID(), version.id) << "Edit opens the version editor";
    // The playing id goes the same way, from the wall into the review state.
    batch->wall()->setPlayingID(version.id);
    EXPECT_EQ(view.review().playingSocialID(), version.id);
}

TEST_F(SectionHostsTest, ATimelineBeatJumpsToItsStillOnTheStillsTab) {
    const QuillmarkProject project = reviewed();
    ContentView& view = open({project});
    view.setSelection(ReviewSection::timeline);
    auto* timeline = shown().findChild<ActionTimeline*>();
    ASSERT_NE(timeline, nullptr);
    ASSERT_EQ(timeline->rows().size(), 1u);
    // The only row is the beat that links frames[1]. Clicking it switches tabs, selects that still
    // and sets the review focus.
    timeline->rows()[0]->click();

    EXPECT_EQ(view.selection(), ReviewSection::social);
    EXPECT_EQ(view.review().selectedFrameID(), project.frames[1].id);
    EXPECT_EQ(model().review().reviewFocusID, project.frames[1].id);
    auto* wall = shown().findChild<StillsWall*>();
    ASSERT_NE(wall, nullptr);
    // Cards appear after events run, so the test waits for the linked still's card before checking
    // its focus.
    ASSERT_TRUE(test::runEventsUntil([&] { return wall->card(project.frames[1].id) != nullptr; }));
    EXPECT_TRUE(wall->card(project.frames[1].id)->inputs().isFocused);
}

TEST_F(SectionHostsTest, ASearchHitOpensItsTabsHostWithTheItemFocused) {
    const QuillmarkProject project = reviewed();
    ContentView& view = open({project});
    view.reviewBar()->searchField()->setFocus();
    test::typeText(view.reviewBar()->searchField(), "neon");
    test::runPendingEvents();
    // "neon" matches the stills at 12 and 75 and the clip at 40.
    ASSERT_EQ(view.searchResults()->rows().size(), 3u);

    view.searchResults()->rows()[1]->click(); // the second still
    auto* wall = shown().findChild<StillsWall*>();
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(test::runEventsUntil([&] { return wall->card(project.frames[1].id) != nullptr; }));
    EXPECT_TRUE(wall->card(project.frames[1].id)->inputs().isFocused);
    // Only the hit's card is focused. The hero card is not.
    EXPECT_FALSE(wall->card(project.frames[0].id)->inputs().isFocused);
    // The card fills a menu that the test owns, so the order of its actions can be read directly.
    QMenu menu;
    wall->card(project.frames[1].id)->fillContextMenu(menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    EXPECT_EQ(menu.actions().front()->text(), "Export the pack…") << "the still's export items lead its menu";
    QStringList titles;
    for (QAction* item : menu.actions())
        titles << item->text();
    EXPECT_TRUE(titles.contains("Export Social Sizes"));

    // Clicking a clip hit moves to the clips host, with that clip's card focused once it is built.
    view.searchResults()->rows()[2]->click(); // the clip
    auto* list = shown().findChild<ClipsList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::runEventsUntil([&] { return list->card(project.motions[0].id) != nullptr; }));
    EXPECT_TRUE(list->card(project.motions[0].id)->isFocused());
}

TEST_F(SectionHostsTest, TheClipsTabsCardsInspectAndSelectThroughTheWindow) {
    const QuillmarkProject project = reviewed();
    ContentView& view = open({project});
    ClipPlaybackSession playback;
    KeyMonitors keys;
    // Attaches a playback session and key monitors, both owned by this test, to the window.
    view.attachPlayback(playback, keys);
    // Sets the master's preview path through test access and emits changed(), so listeners on the
    // master pick it up.
    AppStateTestAccess::master(model()).resolvedPreviewURL = temp.home() / "master.mp4";
    emit model().master().changed();
    view.setSelection(ReviewSection::motion);
    auto* list = shown().findChild<ClipsList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::runEventsUntil([&] { return list->card(project.motions[1].id) != nullptr; }));
    // The marquee canvas comes from the window rather than from the list.
    ASSERT_NE(list->marqueeCanvas(), nullptr) << "the window's marquee";

    // Toggling grid selection in the review state must show up on the card that is already built.
    view.review().toggleGridSelection(project.motions[0].id);
    EXPECT_TRUE(list->card(project.motions[0].id)->isGridSelected());

    // "View larger" goes through the window: it sets the inspected motion and opens the clip
    // sheet.
    list->card(project.motions[1].id)->viewLargerButton()->click();
    test::runPendingEvents();
    EXPECT_EQ(view.review().inspectedMotionID(), project.motions[1].id);
    ASSERT_NE(view.inspectors()->clipSheet(), nullptr);
    EXPECT_TRUE(view.inspectors()->clipSheet()->isVisible());
    // Closes the sheet while the playback session and key monitors local to this test still exist.
    view.inspectors()->closeClip();
}

TEST_F(SectionHostsTest, TheLegacyClipNoticeIsTheWindowsAndStandsInForTheClipsPanelsStatus) {
    QM_REQUIRE_FFMPEG();
    // An mpeg4-coded .mov of one test picture, at 320×180.
    const auto oldClip = test::makeMedia(temp.home(), "old.mov",
                                         test::args({test::testPicture(1, 320, 180), {"-c:v", "mpeg4"}}));
    QuillmarkProject project = withMaster(test::namedProject("Old Clips"));
    project.lastError = "The master could not be opened.";
    MotionCandidate old = clip(1, "old");
    old.filePath = oldClip.string();
    project.motions = {old};
    ContentView& view = open({project});
    // The setup depends on the master having failed to open for this project.
    ASSERT_TRUE(model().master().masterFailedToOpen());
    // The phase and status are set so that there is a status line the notice can replace.
    model().updateSelectedProject([](QuillmarkProject& working) { working.phase = JobPhase::analyzing; });
    model().setStatus("Clips checked.");

    view.setSelection(ReviewSection::motion);
    auto* list = host<ClipsList>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::runEventsUntil([&] { return !list->noticeText().isEmpty(); }));
    // Joins the bar's two lines with a space so that either line can be searched.
    const auto barText = [&] {
        GenerateMoreBar* bar = panel()->bar();
        return bar->mainLine()->text() + " " + bar->secondLine()->text();
    };
    EXPECT_FALSE(barText().contains("Clips checked.")) << "the notice stands in for the status line";

    // Leaving and coming back rebuilds the ClipsList.
    view.setSelection(ReviewSection::hero);
    view.setSelection(ReviewSection::motion);
    list = host<ClipsList>();
    // There is no waiting here: the notice has to be present as soon as the list is rebuilt.
    EXPECT_FALSE(list->noticeText().isEmpty()) << "the window kept the last answer for this key";
    EXPECT_FALSE(barText().contains("Clips checked."));
}

} // namespace
} // namespace quillmark
