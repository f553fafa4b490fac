/*
 * Tests edits that the pack job makes to the selected project: lyric text and timing, slipping,
 * the social range, artist and song, and keywords. The fixture writes a 60-s project with a
 * complete two-line transcript, one still at 11 s inside the first line, and a clip at 30 s, plus
 * a second project, then loads them. Tests read the model's copy through `current` and the saved
 * library after `runDebouncedSave`.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/TranscriptBuilders.h"

namespace quillmark {
namespace {

class SelectedProjectEditsTest : public test::TempHomeTest {
  protected:
    // A 60-s project with a still at 11 s under the line "hello" (10 to 15 s)
    // and a clip; a second project to select away to.
    AppState& start(AppServices services = {}) {
        project = test::namedProject("Edits");
        project.sourceDuration = 60;
        project.transcriptStatus = TranscriptStatus::complete;
        // "hello" runs from 10 to 15 s and "again" from 20 to 22 s, so only the first line covers
        // the still at 11 s.
        project.transcript = {test::line(10, 5, "hello"), test::line(20, 2, "again")};
        CandidateFrame still;
        still.id = Uuid::random();
        still.timestamp = 11;
        project.frames = {still};
        MotionCandidate clip;
        clip.id = Uuid::random();
        clip.start = 30;
        clip.duration = 3;
        project.motions = {clip};
        PersistedState stored;
        stored.projects = {project, test::namedProject("Other")};
        test::writeLibrary(stored);
        return harness.startLoaded(std::move(services));
    }

    // Looks the project up on each call, since edits can replace the model's copy.
    const QuillmarkProject& current(AppState& model) { return *model.project(project.id); }

    test::AppStateHarness harness;
    QuillmarkProject project;
};

TEST_F(SelectedProjectEditsTest, LyricEditsRebuildTheStillsLyricsAndTheTimeline) {
    AppState& model = start();
    const Uuid hello = project.transcript[0].id;
    // The load's timestamp, compared to show whether an edit stamped the project.
    const auto stamp = current(model).updatedAt;

    // The still at 11 s lies inside this line, so its lyric follows the new text; the beats are
    // rebuilt as well.
    model.packJob().setLyricText(hello, "hey there");
    EXPECT_EQ(current(model).transcript[0].text, "hey there");
    EXPECT_EQ(current(model).frames[0].lyric, "hey there");
    EXPECT_FALSE(current(model).actionBeats.empty());
    EXPECT_GT(current(model).updatedAt, stamp);

    // Moving the line away from the still takes its lyric off the still.
    model.packJob().retimeLyricLine(hello, 40, 1);
    EXPECT_EQ(current(model).transcript.back().id, hello);
    EXPECT_EQ(current(model).frames[0].lyric, "");

    // With the playhead at 10.5 s, the new line starts there and sorts first, ahead of 20 s and 40
    // s.
    AppStateTestAccess::review(model).playheadSeconds = 10.5;
    model.packJob().addLyricLine();
    ASSERT_EQ(current(model).transcript.size(), 3u);
    EXPECT_EQ(current(model).transcript[0].start, 10.5);

    // Iterates over a copy because each delete changes the transcript.
    for (const auto& line : std::vector<TranscriptSegment>(current(model).transcript))
        model.packJob().deleteLyricLine(line.id);
    EXPECT_TRUE(current(model).transcript.empty());
    EXPECT_EQ(current(model).frames[0].lyric, "");

    // The edits were saved after the debounce.
    harness.runDebouncedSave();
    EXPECT_TRUE(test::readLibrary().projects.at(0).transcript.empty());
}

TEST_F(SelectedProjectEditsTest, SlippingSaysHowFarInTheStatusLine) {
    AppState& model = start();
    struct Case {
        double by;
        std::string status;
        double firstStart;
    };
    // Slips add up on the first line: 10 − 0.25 = 9.75, then +0.5 gives 10.25, then −30 is clamped
    // to 0. The second line ends at 0 the same way.
    for (const Case& c : std::vector<Case>{{-0.25, "Slipped lyrics by -0.25s.", 9.75},
                                           {0.5, "Slipped lyrics by +0.50s.", 10.25},
                                           {-30, "Slipped lyrics by -30.00s.", 0}}) {
        model.packJob().slipLyrics(c.by);
        EXPECT_EQ(model.statusMessage(), c.status);
        EXPECT_DOUBLE_EQ(current(model).transcript[0].start, c.firstStart) << c.by;
    }
    EXPECT_EQ(current(model).transcript[1].start, 0);

    // No shift: nothing changes and nothing is said.
    model.setStatus("Before");
    // A zero shift and a NaN shift both leave the project and the status as they were.
    const QuillmarkProject before = current(model);
    model.packJob().slipLyrics(0);
    model.packJob().slipLyrics(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(model.statusMessage(), "Before");
    EXPECT_EQ(current(model), before);

    // Without a selected project the line is said all the same.
    model.setSelectedProjectID(std::nullopt);
    model.packJob().slipLyrics(1);
    EXPECT_EQ(model.statusMessage(), "Slipped lyrics by +1.00s.");
    EXPECT_EQ(current(model), before);
}

TEST_F(SelectedProjectEditsTest, DraggingTheMarksIsStampedAndSavedOnlyWhenTheDragEnds) {
    AppState& model = start();
    const auto stamp = current(model).updatedAt;
    // The load's own save first, so that only the drag could start one.
    if (test::AppStateTestAccess::tasks(model).saveTask.isActive())
        harness.runDebouncedSave();
    // A drag step that has not ended moves the range without stamping the project or scheduling a
    // save.
    model.packJob().setSocialRange(10, 20, false);
    EXPECT_EQ(current(model).socialRangeStart, 10);
    EXPECT_EQ(current(model).updatedAt, stamp);
    EXPECT_FALSE(test::AppStateTestAccess::tasks(model).saveTask.isActive());

    // The drag's final step stamps and saves; its duration is 30 − 12 = 18.
    model.packJob().setSocialRange(12, 30, true);
    EXPECT_EQ(current(model).socialRangeDuration, 18);
    EXPECT_GT(current(model).updatedAt, stamp);
    harness.runDebouncedSave();
    EXPECT_EQ(test::readLibrary().projects.at(0).socialRangeStart, 12);

    // A start past the old end at 30 s leaves a 0.5-s range; the end at 50 then makes it 10 s.
    model.packJob().setSocialRangeStart(40);
    EXPECT_EQ(current(model).socialRangeStart, 40);
    EXPECT_EQ(current(model).socialRangeDuration, 0.5);
    model.packJob().setSocialRangeEnd(50);
    EXPECT_EQ(current(model).socialRangeDuration, 10);
    model.packJob().clearSocialRange();
    EXPECT_FALSE(current(model).hasSocialRange());
    // Only "Custom" was there, and it is no longer selected.
    EXPECT_TRUE(SongSection::selected(current(model).socialSections).empty());

    // Artist and song are stored exactly as given, untrimmed and possibly empty.
    model.packJob().setArtist("  Nova ");
    model.packJob().setSong("");
    EXPECT_EQ(current(model).artist, "  Nova ");
    EXPECT_EQ(current(model).song, "");
}

TEST_F(SelectedProjectEditsTest, KeywordsComeFromThePromptTrimmed) {
    std::vector<std::pair<std::string, std::string>> asked;
    std::optional<std::string> typed;
    AppServices services;
    // Records each prompt's title and message and returns whatever `typed` holds at that moment.
    services.seams.promptForText = [&](const std::string& title, const std::string& message) {
        asked.emplace_back(title, message);
        return typed;
    };
    AppState& model = start(std::move(services));
    const Uuid still = project.frames[0].id;
    const Uuid clip = project.motions[0].id;

    struct Case {
        std::optional<std::string> typed;
        std::vector<std::string> tags;
    };
    // Cancelling and blank text add nothing. Text is trimmed, and a case-insensitive repeat keeps
    // the spelling already stored. A new word is appended after it.
    for (const Case& c : std::vector<Case>{{std::nullopt, {}},
                                           {"   \n", {}},
                                           {"  Encore Night ", {"Encore Night"}},
                                           {"encore night", {"Encore Night"}},
                                           {"Crowd", {"Encore Night", "Crowd"}}}) {
        typed = c.typed;
        model.packJob().addKeywordToFrame(still);
        EXPECT_EQ(current(model).frames[0].tags, c.tags) << c.typed.value_or("(cancelled)");
    }
    typed = "Wide";
    model.packJob().addKeywordToMotion(clip);
    EXPECT_EQ(current(model).motions[0].tags, std::vector<std::string>{"Wide"});
    // Both keyword calls prompted, and the first prompt's wording is checked.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].first, "Add keyword");
    EXPECT_EQ(asked[0].second, "Local tag. Used for search in this project.");
}

} // namespace
} // namespace quillmark
