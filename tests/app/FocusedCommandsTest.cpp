/*
 * Checks the focused keep and hero commands of AppState against one stored project. start writes a
 * library holding a kept hero still, a kept clip and a kept social version, then starts the
 * harness. focus writes the review focus id directly through the test access, and project() reads
 * the selected project back after each command. Each command is paired with undo and redo while
 * the undo token and the undo manager's count are watched: a real change must raise the token, and
 * a command with no target must leave both untouched.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

// One project holding a still, a clip and a social version, all kept.
class FocusedCommandsTest : public test::TempHomeTest {
  protected:
    // The ids and flags are set on the fixture members before they are copied into the project,
    // because the tests later focus by those same ids. The library must be written before the
    // harness starts.
    AppState& start() {
        QuillmarkProject project = test::namedProject("Focused");
        frame.id = Uuid::random();
        motion.id = Uuid::random();
        frame.isSelected = true;
        frame.isHero = true;
        motion.isSelected = true;
        motion.start = 4;
        motion.duration = 3;
        version.isKept = true;
        project.frames = {frame};
        project.motions = {motion};
        project.socialVersions = {version};
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        return harness.startLoaded();
    }

    // Dereferences the selected project without a check, so it is only valid after start() has
    // run.
    const QuillmarkProject& project() { return *harness.model->selectedProject(); }
    // Sets the focus straight in the review state rather than through a command; an empty optional
    // leaves no focus.
    void focus(const std::optional<Uuid>& id) {
        AppStateTestAccess::review(*harness.model).reviewFocusID = id;
    }

    test::AppStateHarness harness;
    CandidateFrame frame;
    MotionCandidate motion;
    SocialVersion version;
};

// The name also picks which field the loop expects to drop, and kept reads that kind's flag, where
// true means kept.
struct FocusedCase {
    std::string name;
    // Which item gets the focus, and that item's kept state.
    Uuid target;
    std::function<bool(const QuillmarkProject&)> kept;
};

TEST_F(FocusedCommandsTest, KeepRejectActsOnTheFocusedKindAndUndoRedoRestoreIt) {
    AppState& model = start();
    const std::vector<FocusedCase> cases = {
        {"still", frame.id, [](const auto& p) { return p.frames[0].isSelected; }},
        {"clip", motion.id, [](const auto& p) { return p.motions[0].isSelected; }},
        {"version", version.id, [](const auto& p) { return p.socialVersions[0].isKept; }},
    };
    // Each pass ends with an undo that makes the item kept again, so every case starts from the
    // all-kept project.
    for (const FocusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        focus(c.target);
        const QuillmarkProject before = project();

        std::uint64_t token = model.review().undoToken;
        model.toggleKeepFocused();
        EXPECT_FALSE(c.kept(project()));
        // Every step, undo and redo included, must raise the token strictly above its value before
        // the call.
        EXPECT_GT(model.review().undoToken, token);
        // Only the focused item changed keep state.
        EXPECT_EQ(project().frames[0].isSelected, c.name == "still" ? false : before.frames[0].isSelected);
        EXPECT_EQ(project().motions[0].isSelected, c.name == "clip" ? false : before.motions[0].isSelected);
        EXPECT_EQ(project().socialVersions[0].isKept,
                  c.name == "version" ? false : before.socialVersions[0].isKept);

        token = model.review().undoToken;
        model.undo();
        EXPECT_TRUE(c.kept(project()));
        EXPECT_GT(model.review().undoToken, token);

        token = model.review().undoToken;
        model.redo();
        EXPECT_FALSE(c.kept(project()));
        EXPECT_GT(model.review().undoToken, token);

        model.undo();
        EXPECT_TRUE(c.kept(project()));
    }
    // Rejecting the hero still took its mark; undo gave it back.
    EXPECT_TRUE(project().frames[0].isHero);

    // A hero made of a rejected still is kept too; undo rejects it again.
    focus(frame.id);
    // Rejecting the hero still clears its hero mark, so the hero toggle below works on a rejected
    // still.
    model.toggleKeepFocused();
    model.toggleHeroFocused();
    ASSERT_TRUE(project().frames[0].isSelected);
    // Making the hero and keeping it again form one undo step. One undo leaves the still rejected
    // and unmarked, and a second undo returns to the state before the reject.
    model.undo();
    EXPECT_FALSE(project().frames[0].isSelected);
    EXPECT_FALSE(project().frames[0].isHero);
    model.undo();
    EXPECT_TRUE(project().frames[0].isSelected);
    EXPECT_TRUE(project().frames[0].isHero);
}

TEST_F(FocusedCommandsTest, ToggleHeroTouchesOnlyAFocusedStill) {
    AppState& model = start();
    focus(frame.id);
    model.toggleKeepFocused(); // rejected, hero mark gone
    ASSERT_FALSE(project().frames[0].isHero);
    model.toggleHeroFocused();
    EXPECT_TRUE(project().frames[0].isHero);
    EXPECT_TRUE(project().frames[0].isSelected) << "a new hero is kept";

    // Hero toggles on a clip, a version or an unknown id must add no undo step, which this count
    // checks.
    const int steps = model.undoManager().count();
    for (const Uuid& other : {motion.id, version.id, Uuid::random()}) {
        focus(other);
        model.toggleHeroFocused();
    }
    EXPECT_EQ(model.undoManager().count(), steps);
    EXPECT_TRUE(project().motions[0].isSelected);
    EXPECT_TRUE(project().socialVersions[0].isKept);
}

TEST_F(FocusedCommandsTest, WithoutAFocusOrAMatchOrAStepNothingChangesNotEvenTheToken) {
    AppState& model = start();
    const QuillmarkProject before = project();
    const std::uint64_t token = model.review().undoToken;
    for (const std::optional<Uuid>& id : {std::optional<Uuid>(), std::optional<Uuid>(Uuid::random())}) {
        focus(id);
        model.toggleKeepFocused();
        model.toggleHeroFocused();
    }
    // With an empty history, undo and redo must be no-ops as well.
    model.undo();
    model.redo();
    EXPECT_EQ(project(), before);
    EXPECT_EQ(model.review().undoToken, token);
    EXPECT_EQ(model.undoManager().count(), 0);
}

} // namespace
} // namespace quillmark
