/*
 * Checks AppState edit commands on a stored project that holds one unselected still and one clip
 * running from 10 s for 4 s. Each test loads that project, makes one kind of edit, and checks the
 * stored still or clip, the undo steps, the review focus and token, and the saves that follow.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

class AppStateEditsTest : public test::TempHomeTest {
  protected:
    // Writes the project into the temporary home's library and loads it through the harness. The
    // frame and motion fields get fresh ids on each call, so tests can look them up afterwards.
    AppState& startWith(PackPreset preset) {
        QuillmarkProject project = test::namedProject("Edited");
        project.preset = preset;
        project.pack = PackConfig(preset);
        frame.id = Uuid::random();
        frame.isSelected = false;
        motion.id = Uuid::random();
        motion.start = 10;
        motion.duration = 4;
        motion.filePath = "/cache/clip.mp4";
        project.frames = {frame};
        project.motions = {motion};
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        return harness.startLoaded();
    }

    // Both helpers assume a project is selected, so they must not be called while the selection is
    // cleared.
    const CandidateFrame& storedFrame() { return harness.model->selectedProject()->frames[0]; }
    const MotionCandidate& storedMotion() { return harness.model->selectedProject()->motions[0]; }

    test::AppStateHarness harness;
    CandidateFrame frame;
    MotionCandidate motion;
};

TEST_F(AppStateEditsTest, AHeroMarkKeepsTheStillAndUndoAndRedoRepeatTheToggle) {
    AppState& model = startWith(PackPreset::full);

    // Marking a still as hero also selects it, takes one undo step, bumps the undo token and moves
    // review focus to it.
    model.toggleHero(frame.id);
    EXPECT_TRUE(storedFrame().isHero);
    EXPECT_TRUE(storedFrame().isSelected);
    EXPECT_EQ(model.review().undoToken, 1u);
    EXPECT_EQ(model.review().reviewFocusID, frame.id);
    EXPECT_EQ(model.undoManager().count(), 1);
    EXPECT_EQ(model.undoManager().undoText(), "");

    // Focus is cleared here so the check after undo shows that undo sets the focus again.
    AppStateTestAccess::review(model).reviewFocusID.reset();
    model.undoManager().undo();
    EXPECT_FALSE(storedFrame().isHero);
    EXPECT_FALSE(storedFrame().isSelected) << "undo gives the rejected still back as it was";
    // The undo token rises by one on each change, undo and redo alike: 1 after the toggle, 2 after
    // undo, 3 after redo.
    EXPECT_EQ(model.review().undoToken, 2u);
    EXPECT_EQ(model.review().reviewFocusID, frame.id);

    model.undoManager().redo();
    EXPECT_TRUE(storedFrame().isHero);
    EXPECT_EQ(model.review().undoToken, 3u);

    // The hero mark reaches disk only when the debounced save runs.
    harness.runDebouncedSave();
    EXPECT_TRUE(test::readLibrary().projects[0].frames[0].isHero);
}

TEST_F(AppStateEditsTest, TogglesWithoutAMatchStillTakeAnUndoStepAndAClipKeepFlips) {
    AppState& model = startWith(PackPreset::full);
    model.setSelectedProjectID(std::nullopt);
    const Uuid stranger = Uuid::random();
    // With no project selected and an unknown id, the toggle changes nothing but still takes an
    // undo step, bumps the token and moves the focus.
    model.toggleHero(stranger);
    EXPECT_EQ(model.undoManager().count(), 1);
    EXPECT_EQ(model.review().undoToken, 1u);
    EXPECT_EQ(model.review().reviewFocusID, stranger);

    model.setSelectedProjectID(model.projects()[0].id);
    model.toggleMotion(motion.id);
    EXPECT_TRUE(storedMotion().isSelected);
    EXPECT_EQ(model.review().reviewFocusID, stranger) << "a clip toggle moves no focus";
    model.undoManager().undo();
    EXPECT_FALSE(storedMotion().isSelected);
    // The clip toggle moved the token to 2, and its undo moved it to 3.
    EXPECT_EQ(model.review().undoToken, 3u);
}

TEST_F(AppStateEditsTest, LyricBurnInAndCaptionFontsKeepTheClip) {
    AppState& model = startWith(PackPreset::full);
    // Turning the lyric off on an unselected clip leaves it unselected.
    model.setIncludeLyrics(false, motion.id);
    EXPECT_FALSE(storedMotion().isSelected);

    // Choosing a caption font selects the clip and turns its lyric back on.
    model.setCaptionFont(CaptionFont::grotesk, motion.id);
    EXPECT_TRUE(storedMotion().isSelected);
    EXPECT_TRUE(storedMotion().includeLyrics);

    model.setIncludeLyrics(false, motion.id);
    EXPECT_FALSE(storedMotion().includeLyrics);
    EXPECT_TRUE(storedMotion().isSelected) << "turning the lyric off leaves the clip kept";
    // None of these three settings takes an undo step.
    EXPECT_EQ(model.undoManager().count(), 0);
}

TEST_F(AppStateEditsTest, MotionRangesAreClampedAndAMovedClipLosesItsCutFile) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        PackPreset preset;
        std::optional<double> start, duration;
        double storedStart, storedDuration;
        bool keepsFile;
    };
    // Wedding clips stop at 15 s and press-kit clips at 8 s; durations below 0.5 s or NaN become
    // 0.5, and a negative or NaN start becomes 0. A move of 0.005 s keeps the cut file, while one
    // of 0.02 s drops it.
    const std::vector<Case> cases{
        {"wedding longest", PackPreset::wedding, std::nullopt, 20, 10, 15, false},
        {"press kit longest", PackPreset::press, std::nullopt, 20, 10, 8, false},
        {"shortest", PackPreset::wedding, std::nullopt, 0.2, 10, 0.5, false},
        {"duration not a number", PackPreset::full, std::nullopt, nan, 10, 0.5, false},
        {"negative start", PackPreset::full, -3, std::nullopt, 0, 4, false},
        {"start not a number", PackPreset::full, nan, std::nullopt, 0, 4, false},
        {"tiny move", PackPreset::full, 10.005, 4.005, 10.005, 4.005, true},
        {"real move", PackPreset::full, 10.02, std::nullopt, 10.02, 4, false},
        {"nothing given", PackPreset::full, std::nullopt, std::nullopt, 10, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own temporary home, and the old model is dropped before startWith
        // writes and loads a fresh library.
        test::TempHome home;
        harness.model.reset();
        AppState& model = startWith(c.preset);
        model.setMotionRange(motion.id, c.start, c.duration);
        EXPECT_DOUBLE_EQ(storedMotion().start, c.storedStart);
        EXPECT_DOUBLE_EQ(storedMotion().duration, c.storedDuration);
        EXPECT_EQ(storedMotion().filePath.empty(), !c.keepsFile);
        // Every range change schedules a save, including one that changes nothing.
        EXPECT_TRUE(test::AppStateTestAccess::tasks(model).saveTask.isActive());
    }
}

} // namespace
} // namespace quillmark
