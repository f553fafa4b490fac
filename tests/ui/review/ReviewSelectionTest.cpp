// The main window's selection model over a real application model: focus
// stepping, grid picks, search hits and the reactions to the model.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "ui/review/ReviewOrders.h"
#include "ui/review/ReviewSelection.h"

namespace quillmark {
namespace {

// Only aesthetic and sharpness take the score, with eyes marked open. The fresh flag lets a test
// reach the fresh-first ordering.
CandidateFrame still(double time, double score = 0.5, bool hero = false, bool fresh = false) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = time;
    frame.isHero = hero;
    frame.isFresh = fresh;
    frame.scores.aesthetic = frame.scores.sharpness = score;
    frame.scores.eyesOpen = 1;
    return frame;
}

// The library is written to a temporary home and loaded by the application model through the
// harness. A ReviewSelection is then built on that model, with a counter of its stopClipPlayback
// signal.
class ReviewSelectionTest : public test::TempHomeTest {
  protected:
    // Stores the projects (the first is selected), loads them, then makes the selection.
    ReviewSelection& open(std::vector<QuillmarkProject> projects) {
        store(std::move(projects));
        harness.startLoaded();
        return make();
    }
    void store(std::vector<QuillmarkProject> projects) {
        PersistedState stored;
        stored.projects = std::move(projects);
        test::writeLibrary(stored);
    }
    // Kept apart from open so a selection can be made before the library has loaded, as the
    // saved-stills test does.
    ReviewSelection& make() {
        selection = std::make_unique<ReviewSelection>(model());
        QObject::connect(selection.get(), &ReviewSelection::stopClipPlayback, [this] { ++stops; });
        return *selection;
    }
    AppState& model() { return *harness.model; }
    // Both helpers change the selected project through the model's update path, so the selection
    // sees an ordinary project change.
    void addStill(double time) {
        model().updateSelectedProject(
            [&](QuillmarkProject& project) { project.frames.push_back(still(time)); });
    }
    void setPhase(JobPhase phase) {
        model().updateSelectedProject([&](QuillmarkProject& project) { project.phase = phase; });
    }
    // The selection is dropped before the model it was built on.
    void TearDown() override {
        selection.reset();
        harness.model.reset();
    }

    test::AppStateHarness harness;
    std::unique_ptr<ReviewSelection> selection;
    int stops = 0;
};

QuillmarkProject projectWith(std::vector<CandidateFrame> frames) {
    QuillmarkProject project = test::namedProject("Selection");
    project.sourceBookmark = std::vector<std::uint8_t>{1, 2, 3};
    project.frames = std::move(frames);
    return project;
}

TEST_F(ReviewSelectionTest, SteppingListsFollowTheTabAndTheFilters) {
    const CandidateFrame late = still(9, 0.9), early = still(1, 0.1), hero = still(5, 0.2, true),
                         fresh = still(7, 0.3, false, true);
    ReviewSelection& review = open({projectWith({late, early, hero, fresh})});

    // On the default tab, fresh stills lead and the rest follow in time order: fresh (7), early
    // (1), hero (5), late (9).
    EXPECT_EQ(ids(review.inspectableStills()), (std::vector{fresh.id, early.id, hero.id, late.id}))
        << "fresh first, then in time order";
    review.setTab(ReviewSection::hero);
    // The hero tab puts the hero first, then the others by score: late 0.9, fresh 0.3, early 0.1.
    EXPECT_EQ(ids(review.inspectableStills()), (std::vector{hero.id, late.id, fresh.id, early.id}));
    model().setShowFreshOnly(true);
    EXPECT_EQ(ids(review.inspectableStills()), std::vector{fresh.id});

    // With no selected project, both stepping lists are empty.
    model().setSelectedProjectID(std::nullopt);
    EXPECT_TRUE(review.inspectableStills().empty());
    EXPECT_TRUE(review.inspectableClips().empty());
}

TEST_F(ReviewSelectionTest, TheClipSteppingListIsInTimeOrderEvenWithFreshClips) {
    QuillmarkProject project = projectWith({});
    project.motions.resize(3);
    project.motions[0].start = 8;
    project.motions[1].start = 2;
    project.motions[2].start = 5;
    project.motions[2].isFresh = true;
    for (MotionCandidate& motion : project.motions)
        motion.id = Uuid::random();
    ReviewSelection& review = open({project});
    // The fresh clip at 5 does not jump ahead, so the order is by start: 2, 5, 8.
    EXPECT_EQ(ids(review.inspectableClips()),
              (std::vector{project.motions[1].id, project.motions[2].id, project.motions[0].id}));
}

TEST_F(ReviewSelectionTest, MoveFocusSteps) {
    const CandidateFrame a = still(1), b = still(2), c = still(3);
    ReviewSelection& review = open({projectWith({a, b, c})});
    const Uuid clip = Uuid::random();
    struct Case {
        const char* name;
        std::optional<Uuid> from;
        int offset;
        std::optional<Uuid> expected;
    };
    // Stepping never wraps. With no focus, or a focus outside the list, it lands on the first
    // still whatever the direction.
    const std::vector<Case> cases = {
        {"no focus: the first still", std::nullopt, +1, a.id},
        {"no focus, left arrow: the first still too", std::nullopt, -1, a.id},
        {"right", a.id, +1, b.id},
        {"left", c.id, -1, b.id},
        {"right on the last stays", c.id, +1, c.id},
        {"left on the first stays", a.id, -1, a.id},
        {"a focus outside the list: the first still", clip, +1, a.id},
    };
    for (const Case& step : cases) {
        review.setSelectedFrameID(step.from);
        review.moveFocus(step.offset);
        EXPECT_EQ(review.selectedFrameID(), step.expected) << step.name;
        // Each step is also mirrored into the model's reviewFocusID.
        EXPECT_EQ(model().review().reviewFocusID, step.expected) << step.name;
    }

    // A focused still hidden by the search: the first still the search keeps.
    model().updateSelectedProject([](QuillmarkProject& project) { project.frames[2].lyric = "chorus"; });
    // Focus is on a, which the query hides, so stepping right lands on c, the only still whose
    // lyric matches.
    review.setSelectedFrameID(a.id);
    model().setLibraryQuery("chorus");
    review.moveFocus(+1);
    EXPECT_EQ(review.selectedFrameID(), c.id);

    model().setLibraryQuery("nothing matches this");
    review.moveFocus(+1);
    EXPECT_EQ(review.selectedFrameID(), c.id) << "an empty list changes nothing";
}

TEST_F(ReviewSelectionTest, FocusIsMirroredBothWaysWithoutLooping) {
    const CandidateFrame a = still(1);
    ReviewSelection& review = open({projectWith({a})});
    int reviewChanges = 0;
    // Counting reviewChanged shows that each side copies the focus once, with no echo back: one
    // change per setter.
    QObject::connect(&model(), &AppState::reviewChanged, [&] { ++reviewChanges; });

    review.setSelectedFrameID(a.id);
    EXPECT_EQ(model().review().reviewFocusID, a.id);
    EXPECT_EQ(reviewChanges, 1);

    const Uuid clip = Uuid::random();
    model().setReviewFocusID(clip);
    EXPECT_EQ(review.selectedFrameID(), clip) << "a clip focus is copied too";
    EXPECT_EQ(reviewChanges, 2);

    model().setReviewFocusID(std::nullopt);
    // A focus cleared in the model does not clear the selection. A focus cleared in the selection
    // does clear the model, as the next step shows.
    EXPECT_EQ(review.selectedFrameID(), clip) << "the model's focus going to none changes nothing";

    review.setSelectedFrameID(std::nullopt);
    EXPECT_EQ(model().review().reviewFocusID, std::nullopt);

    // Inspecting a still also focuses it and mirrors that focus to the model.
    review.inspectStill(a.id);
    EXPECT_EQ(review.selectedFrameID(), a.id);
    EXPECT_EQ(review.inspectedFrameID(), a.id);
    EXPECT_EQ(model().review().reviewFocusID, a.id);
}

TEST_F(ReviewSelectionTest, CommandAndShiftPicks) {
    std::vector<CandidateFrame> frames;
    for (int i = 0; i < 5; ++i)
        frames.push_back(still(i));
    ReviewSelection& review = open({projectWith(frames)});
    const std::vector<Uuid> order = ids(frames);

    // Shift picks the range from the anchor to the card and replaces earlier picks. Command
    // toggles one card and moves the anchor to it.
    review.extendGridSelection(order[2], order);
    EXPECT_EQ(review.gridSelection(), std::set{order[2]}) << "Shift without an anchor picks the card";
    EXPECT_EQ(review.selectionAnchorID(), order[2]);

    // From anchor 2 to 4 the picks are 2, 3, 4. Going on to 0 replaces them with 0, 1, 2.
    review.extendGridSelection(order[4], order);
    EXPECT_EQ(review.gridSelection(), (std::set{order[2], order[3], order[4]}));
    review.extendGridSelection(order[0], order);
    EXPECT_EQ(review.gridSelection(), (std::set{order[0], order[1], order[2]}))
        << "every range from the anchor";
    EXPECT_EQ(review.selectionAnchorID(), order[2]);

    // Toggling 1 removes it, leaving {0, 2}, and anchors at 1. Extending to 3 then gives 1 to 3.
    review.toggleGridSelection(order[1]);
    EXPECT_EQ(review.gridSelection(), (std::set{order[0], order[2]}));
    EXPECT_EQ(review.selectionAnchorID(), order[1]) << "un-picking still anchors";
    review.extendGridSelection(order[3], order);
    EXPECT_EQ(review.gridSelection(), (std::set{order[1], order[2], order[3]}));

    // Any change of tab clears both the picks and the anchor.
    review.setTab(ReviewSection::motion);
    EXPECT_TRUE(review.gridSelection().empty()) << "any tab change empties the picks";
    EXPECT_EQ(review.selectionAnchorID(), std::nullopt);
}

TEST_F(ReviewSelectionTest, LeavingClipsStopsPlaybackAndGoingToClipsDoesNot) {
    ReviewSelection& review = open({projectWith({})});
    // Only leaving the motion tab asks for playback to stop. Entering it, or setting the same tab
    // again, does not.
    review.setTab(ReviewSection::motion);
    EXPECT_EQ(stops, 0);
    review.setTab(ReviewSection::timeline);
    EXPECT_EQ(stops, 1);
    review.setTab(ReviewSection::timeline);
    EXPECT_EQ(stops, 1) << "no change, no reaction";
}

TEST_F(ReviewSelectionTest, AnotherProjectOrMasterResetsTheReviewButKeepsTheSearch) {
    const CandidateFrame a = still(1);
    QuillmarkProject first = projectWith({a});
    QuillmarkProject second = projectWith({still(2)});
    ReviewSelection& review = open({first, second});
    const Uuid clip = Uuid::random();

    // Moves every piece of review state off its default and zeroes the stop counter, so each reset
    // is checked on its own.
    const auto dirty = [&] {
        review.setTab(ReviewSection::hero);
        review.inspectStill(a.id);
        review.setInspectorFillsWindow(true);
        review.setInspectedMotionID(clip);
        review.toggleGridSelection(a.id);
        model().setShowFreshOnly(true);
        model().setLibraryQuery("night");
        stops = 0;
    };
    // A reset puts the tab back on moments and clears the focus, the inspected still, the
    // fill-window flag, the picks and the fresh-only filter. The query and the inspected clip
    // survive, and playback is stopped at least once.
    const auto expectReset = [&](const char* why) {
        EXPECT_EQ(review.tab(), ReviewSection::moments) << why;
        EXPECT_EQ(review.selectedFrameID(), std::nullopt) << why;
        EXPECT_EQ(model().review().reviewFocusID, std::nullopt) << why;
        EXPECT_EQ(review.inspectedFrameID(), std::nullopt) << why;
        EXPECT_FALSE(review.inspectorFillsWindow()) << why;
        EXPECT_TRUE(review.gridSelection().empty()) << why;
        EXPECT_FALSE(model().review().showFreshOnly) << why;
        EXPECT_EQ(model().review().libraryQuery, "night") << why;
        EXPECT_EQ(review.inspectedMotionID(), clip) << why << ": the clip inspector is left as it is";
        EXPECT_GE(stops, 1) << why;
    };

    dirty();
    model().setSelectedProjectID(second.id);
    expectReset("another project");

    dirty();
    // A changed desk binding token, announced by reviewChanged, resets the review just as a change
    // of project does.
    test::AppStateTestAccess::review(model()).deskBindingToken += 1;
    emit model().reviewChanged();
    expectReset("a new master");

    dirty();
    model().setSelectedProjectID(std::nullopt);
    expectReset("no project");
}

TEST_F(ReviewSelectionTest, StillsOfARunMoveTheDeskToTheStillsWall) {
    ReviewSelection& review = open({projectWith({})});

    // During analysis, the project gaining a still moves the tab from moments to social.
    setPhase(JobPhase::analyzing);
    EXPECT_EQ(review.tab(), ReviewSection::moments);
    addStill(1);
    EXPECT_EQ(review.tab(), ReviewSection::social) << "the first still of a run";

    review.setTab(ReviewSection::moments);
    // A change that keeps the still count leaves moments alone. Only a new still moves it again.
    setPhase(JobPhase::analyzing); // a progress-only change of the project
    EXPECT_EQ(review.tab(), ReviewSection::moments);
    addStill(2);
    EXPECT_EQ(review.tab(), ReviewSection::social) << "the next still undoes going back to the Desk";

    review.setTab(ReviewSection::audio);
    // Only the moments tab is moved; from audio a new still changes nothing.
    addStill(3);
    EXPECT_EQ(review.tab(), ReviewSection::audio) << "any other tab stays";
}

TEST_F(ReviewSelectionTest, TheEndOfARunMovesTheDeskOnlyWithStills) {
    struct Case {
        const char* name;
        bool withStill;
        JobPhase end;
        bool applying;
        ReviewSection expected;
    };
    // Only ready or completed with at least one still moves moments to social. No stills, failure,
    // cancellation, or ending while the library is being applied all leave moments.
    const std::vector<Case> cases = {
        {"ready with stills", true, JobPhase::ready, false, ReviewSection::social},
        {"completed with stills", true, JobPhase::completed, false, ReviewSection::social},
        {"ready without stills", false, JobPhase::ready, false, ReviewSection::moments},
        {"failed with stills", true, JobPhase::failed, false, ReviewSection::moments},
        {"cancelled with stills", true, JobPhase::cancelled, false, ReviewSection::moments},
        {"ready while the library is applied", true, JobPhase::ready, true, ReviewSection::moments},
    };
    for (const Case& c : cases) {
        // Each case starts from a freshly loaded model and selection, so an earlier case's tab
        // move cannot carry over.
        harness.model.reset();
        selection.reset();
        ReviewSelection& review =
            open({projectWith(c.withStill ? std::vector{still(1)} : std::vector<CandidateFrame>{})});
        // The project enters analyzing first, so the end phase is a move out of a run. The
        // applying flag is set just before that move.
        setPhase(JobPhase::analyzing);
        test::AppStateTestAccess::setApplyingLibrary(model(), c.applying);
        setPhase(c.end);
        EXPECT_EQ(review.tab(), c.expected) << c.name;
    }
}

TEST_F(ReviewSelectionTest, StillsAddedWhileTheLibraryIsAppliedMoveNothing) {
    ReviewSelection& review = open({projectWith({})});
    // Stills that arrive while the library is applied move nothing. The count seen then is treated
    // as known, so a later change that keeps it moves nothing either.
    test::AppStateTestAccess::setApplyingLibrary(model(), true);
    addStill(1);
    EXPECT_EQ(review.tab(), ReviewSection::moments);
    test::AppStateTestAccess::setApplyingLibrary(model(), false);
    setPhase(JobPhase::idle); // any later change of the project that keeps the count
    EXPECT_EQ(review.tab(), ReviewSection::moments) << "the count seen while applying is not news later";
}

TEST_F(ReviewSelectionTest, OpeningTheApplicationWithSavedStillsStaysOnTheDesk) {
    QuillmarkProject saved = projectWith({still(1), still(2)});
    saved.phase = JobPhase::ready;
    store({saved});
    harness.start();
    // The selection exists before the saved library lands. Loading a project that is already ready
    // with stills must still leave the tab on moments.
    ReviewSelection& review = make(); // made before the saved library lands
    ASSERT_TRUE(harness.waitLoaded());
    // Pending events are flushed so any queued reaction to the load has run before the tab is
    // checked.
    test::runPendingEvents();
    ASSERT_NE(model().selectedProject(), nullptr);
    EXPECT_EQ(review.tab(), ReviewSection::moments);
}

TEST_F(ReviewSelectionTest, OpenSearchHit) {
    const CandidateFrame a = still(1);
    ReviewSelection& review = open({projectWith({a})});
    const Uuid item = Uuid::random();
    struct Case {
        const char* section;
        ReviewSection from;
        ReviewSection tab;
        bool focusesStill;
    };
    // A hero or social hit opens its tab, motion and batch open theirs, and an unknown section
    // keeps the current tab. Every hit clears fresh-only, focuses the hit's ID and keeps the
    // query.
    const std::vector<Case> cases = {
        {"hero", ReviewSection::moments, ReviewSection::hero, true},
        {"social", ReviewSection::moments, ReviewSection::social, true},
        {"motion", ReviewSection::hero, ReviewSection::motion, false},
        {"batch", ReviewSection::moments, ReviewSection::batch, false},
        {"elsewhere", ReviewSection::audio, ReviewSection::audio, false},
    };
    for (const Case& c : cases) {
        // Each round starts from a set tab, no focus, one pick, fresh-only and a query, so each
        // change openSearchHit makes can be seen.
        review.setTab(c.from);
        review.setSelectedFrameID(std::nullopt);
        review.toggleGridSelection(a.id);
        model().setShowFreshOnly(true);
        model().setLibraryQuery("query");

        ProjectSearchHit hit;
        hit.id = item;
        hit.section = c.section;
        review.openSearchHit(hit);
        EXPECT_EQ(review.tab(), c.tab) << c.section;
        EXPECT_FALSE(model().review().showFreshOnly) << c.section;
        EXPECT_EQ(model().review().reviewFocusID, item) << c.section;
        // The focus reaction copies any hit into the focused still.
        EXPECT_EQ(review.selectedFrameID(), item) << c.section;
        EXPECT_EQ(model().review().libraryQuery, "query") << c.section << ": the list stays open";
        // Picks are cleared only when the tab actually changes. The elsewhere case stays on audio
        // and keeps its pick.
        EXPECT_EQ(review.gridSelection().empty(), c.from != c.tab) << c.section;
    }
}

} // namespace
} // namespace quillmark
