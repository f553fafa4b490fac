/*
 * Checks the project edits that keep values in bounds. These are social range edits from both ends
 * or from one end, the "Custom" or "All" section selection that follows them, and lyric retiming,
 * adding, deleting and slipping. It also covers the transcript status after a first added line,
 * case-blind keyword adding and face print assignment. Range edits clamp into the master's length
 * with a floor of 0.5 seconds, and the lyric cases show the transcript reordered by start after
 * each edit.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/QuillmarkProject.h"
#include "support/TranscriptBuilders.h"

namespace quillmark {
namespace {

// Fed into the edits to check that a non-number never ends up in the stored range or times.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A range given as start plus length, the same way the project stores it.
struct Range {
    double start;
    double duration;
};

// Without a range the project keeps its default range fields, which the "without range" cases
// treat as having no range.
QuillmarkProject withRange(double masterDuration, std::optional<Range> range) {
    QuillmarkProject project;
    project.sourceDuration = masterDuration;
    if (range) {
        project.socialRangeStart = range->start;
        project.socialRangeDuration = range->duration;
    }
    return project;
}

// Names of the selected sections, in their stored order.
std::vector<std::string> selectedNames(const QuillmarkProject& project) {
    std::vector<std::string> names;
    for (const auto& section : project.socialSections)
        if (section.isSelected)
            names.push_back(section.name);
    return names;
}

// A range never gets shorter than 0.5 seconds or runs past the master's end; when there is no
// room, the start moves back. For example, both ends at 179.9 and 200 on a 180-second master give
// start 179.5 and length 0.5. Out at 10 before a start of 20 moves the start to 9.5. A master
// shorter than 0.5, or one not yet measured, still gets 0 to 0.5.
TEST(QuillmarkProjectEditsTest, RangeEditsHoldTheRangeInsideTheMaster) {
    // both sets start and end together, in moves only the start and keeps the end, and out moves
    // only the end and keeps the start.
    enum class Edit { both, in, out };
    struct Case {
        const char* name;
        double master;
        std::optional<Range> before;
        Edit edit;
        double first;
        double second; // the end of a both-ends edit
        Range after;
    };
    const std::vector<Case> cases{
        {"both past the end", 180, std::nullopt, Edit::both, 179.9, 200, {179.5, 0.5}},
        {"both too short", 180, std::nullopt, Edit::both, 50, 50.2, {50, 0.5}},
        {"both on a short master", 0.4, std::nullopt, Edit::both, 10, 20, {0, 0.5}},
        {"both on an unmeasured master", 0, std::nullopt, Edit::both, 10, 20, {0, 0.5}},
        {"both from a negative start", 180, std::nullopt, Edit::both, -4, 30, {0, 30}},
        {"both from no number", 180, std::nullopt, Edit::both, notANumber, 30, {0, 30}},
        {"both to no number", 180, std::nullopt, Edit::both, 20, notANumber, {20, 0.5}},
        {"In past the end", 180, Range{20, 40}, Edit::in, 100, 0, {100, 0.5}},
        {"In inside", 180, Range{20, 40}, Edit::in, 30, 0, {30, 30}},
        {"In without range", 180, std::nullopt, Edit::in, 30, 0, {30, 150}},
        {"In at the master's end", 180, std::nullopt, Edit::in, 400, 0, {179.5, 0.5}},
        {"In on a short master", 0.3, Range{0, 0.5}, Edit::in, 10, 0, {0, 0.5}},
        {"Out before the start", 180, Range{20, 40}, Edit::out, 10, 0, {9.5, 0.5}},
        {"Out near zero", 180, std::nullopt, Edit::out, 0.2, 0, {0, 0.5}},
        {"Out inside", 180, Range{20, 40}, Edit::out, 50, 0, {20, 30}},
        {"Out past the master", 180, Range{20, 40}, Edit::out, 500, 0, {20, 160}},
        {"Out on a short master", 0, std::nullopt, Edit::out, 10, 0, {0, 0.5}},
    };
    for (const Case& c : cases) {
        QuillmarkProject project = withRange(c.master, c.before);
        switch (c.edit) {
        case Edit::both:
            project.setSocialRange(c.first, c.second);
            break;
        case Edit::in:
            project.setSocialRangeStart(c.first);
            break;
        case Edit::out:
            project.setSocialRangeEnd(c.first);
            break;
        }
        EXPECT_DOUBLE_EQ(project.socialRangeStart, c.after.start) << c.name;
        EXPECT_DOUBLE_EQ(project.socialRangeDuration, c.after.duration) << c.name;
        // Every edit leaves the one "Custom" section selected over the range.
        EXPECT_EQ(selectedNames(project), std::vector<std::string>{"Custom"}) << c.name;
        // With no sections before the edit, the edit creates exactly one.
        ASSERT_EQ(project.socialSections.size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(project.socialSections[0].start, c.after.start) << c.name;
        EXPECT_DOUBLE_EQ(project.socialSections[0].duration, c.after.duration) << c.name;
    }
}

// Given the preset's default sections, the first edit appends one "Custom" section and the second
// edit moves it rather than adding another. Setting the end to 70 with the start at 10 gives a
// length of 60.
TEST(QuillmarkProjectEditsTest, TheCustomSectionIsAppendedOnceAndFollowsTheRange) {
    QuillmarkProject project = withRange(180, std::nullopt);
    project.socialSections = SongSection::defaultSections(project.preset, 180);
    const std::size_t defaults = project.socialSections.size();

    project.setSocialRange(10, 40);
    ASSERT_EQ(project.socialSections.size(), defaults + 1);
    EXPECT_EQ(selectedNames(project), std::vector<std::string>{"Custom"});

    // A second edit moves the same section; a picked chip is deselected.
    project.socialSections[0].isSelected = true;
    project.setSocialRangeEnd(70);
    ASSERT_EQ(project.socialSections.size(), defaults + 1);
    EXPECT_EQ(selectedNames(project), std::vector<std::string>{"Custom"});
    EXPECT_DOUBLE_EQ(project.socialSections.back().start, 10);
    EXPECT_DOUBLE_EQ(project.socialSections.back().duration, 60);
}

// Clearing zeroes the start and length and selects only "All". With no sections present, clearing
// creates the preset's defaults for the 180-second master.
TEST(QuillmarkProjectEditsTest, ClearingSelectsOnlyAllAndMakesTheDefaultsWhenThereAreNone) {
    QuillmarkProject project = withRange(180, Range{20, 40});
    project.clearSocialRange();
    EXPECT_EQ(project.socialRangeStart, 0);
    EXPECT_EQ(project.socialRangeDuration, 0);
    EXPECT_EQ(SongSection::names(project.socialSections).size(),
              SongSection::defaultSections(project.preset, 180).size());
    EXPECT_EQ(selectedNames(project), std::vector<std::string>{"All"});

    project.setSocialRange(5, 15);
    project.clearSocialRange();
    EXPECT_EQ(selectedNames(project), std::vector<std::string>{"All"});
    EXPECT_FALSE(project.hasSocialRange());
}

// Retiming clamps the start to 0 and the length to at least 0.2, then reorders by start. So third,
// moved to -3 with length 0.05, becomes the first line at 0 for 0.2. Non-numbers leave its values
// as they were and still return true; an unknown id returns false.
TEST(QuillmarkProjectEditsTest, LyricEditsKeepTheLinesInTimeWithinTheirLimits) {
    QuillmarkProject project;
    project.transcript = {test::line(2, 1, "first"), test::line(10, 2, "second"), test::line(15, 2, "third")};
    const Uuid third = project.transcript[2].id;

    EXPECT_TRUE(project.retimeLyricLine(third, -3, 0.05));
    EXPECT_EQ(project.transcript[0].id, third);
    EXPECT_EQ(project.transcript[0].start, 0);
    EXPECT_EQ(project.transcript[0].duration, 0.2);
    EXPECT_TRUE(project.retimeLyricLine(third, notANumber, notANumber));
    EXPECT_EQ(project.transcript[0].start, 0);
    EXPECT_EQ(project.transcript[0].duration, 0.2);
    EXPECT_FALSE(project.retimeLyricLine(Uuid::random(), 4, 4));

    // The text is stored without trimming.
    EXPECT_TRUE(project.setLyricText(third, "  spaced  "));
    EXPECT_EQ(project.transcript[0].text, "  spaced  ");
    EXPECT_FALSE(project.setLyricText(Uuid::random(), "nobody"));

    // The new line gets length 2, confidence 1 and no text. It sorts after second at 10, so it
    // lands last.
    project.addLyricLine(12.5);
    ASSERT_EQ(project.transcript.size(), 4u);
    const TranscriptSegment& added = project.transcript[3];
    EXPECT_EQ(project.transcript[2].text, "second");
    EXPECT_EQ(added.start, 12.5);
    EXPECT_EQ(added.duration, 2.0);
    EXPECT_EQ(added.confidence, 1.0);
    EXPECT_EQ(added.text, "");

    // Deleting by id removes third, which leaves first at the front.
    project.deleteLyricLine(third);
    EXPECT_EQ(project.transcript.size(), 3u);
    EXPECT_EQ(project.transcript[0].text, "first");
}

// A slip that moves lines below 0 stops each at 0 without changing lengths or order, so a and b
// both start at 0. A later slip of 0.5 moves both to 0.5.
TEST(QuillmarkProjectEditsTest, SlippingStacksLinesAtZeroInTheirOrder) {
    QuillmarkProject project;
    project.transcript = {test::line(2, 1, "a"), test::line(4, 1, "b")};
    project.slipLyrics(-5);
    EXPECT_EQ(project.transcript[0].start, 0);
    EXPECT_EQ(project.transcript[1].start, 0);
    EXPECT_EQ(project.transcript[0].text, "a");
    EXPECT_EQ(project.transcript[1].duration, 1);
    project.slipLyrics(0.5);
    EXPECT_EQ(project.transcript[1].start, 0.5);
}

// Only none, empty and noAudio become complete with the first added line; failed, denied and
// unavailable are left alone. The start of -1 is clamped to 0.
TEST(QuillmarkProjectEditsTest, AnAddedLineCompletesOnlyATranscriptThatHadNone) {
    struct Case {
        TranscriptStatus before;
        TranscriptStatus after;
    };
    for (const Case& c : std::vector<Case>{{TranscriptStatus::none, TranscriptStatus::complete},
                                           {TranscriptStatus::empty, TranscriptStatus::complete},
                                           {TranscriptStatus::noAudio, TranscriptStatus::complete},
                                           {TranscriptStatus::failed, TranscriptStatus::failed},
                                           {TranscriptStatus::denied, TranscriptStatus::denied},
                                           {TranscriptStatus::unavailable, TranscriptStatus::unavailable},
                                           {TranscriptStatus::complete, TranscriptStatus::complete}}) {
        QuillmarkProject project;
        project.transcriptStatus = c.before;
        project.addLyricLine(-1);
        EXPECT_EQ(project.transcriptStatus, c.after) << rawValue(c.before);
        EXPECT_EQ(project.transcript.at(0).start, 0);
    }
}

// Keywords are matched against existing tags without regard to case, accented letters included, so
// "stage" and "été" add nothing and the first spelling stays. An unknown id is ignored.
TEST(QuillmarkProjectEditsTest, KeywordsAreAddedOnceInAnyLetterCase) {
    QuillmarkProject project;
    CandidateFrame still;
    still.id = Uuid::random();
    still.tags = {"Stage"};
    MotionCandidate clip;
    clip.id = Uuid::random();
    project.frames = {still};
    project.motions = {clip};

    project.addKeywordToFrame("stage", still.id);
    project.addKeywordToFrame("Encore Night", still.id);
    project.addKeywordToFrame("ÉTÉ", still.id);
    project.addKeywordToFrame("été", still.id);
    project.addKeywordToFrame("lost", Uuid::random());
    EXPECT_EQ(project.frames[0].tags, (std::vector<std::string>{"Stage", "Encore Night", "ÉTÉ"}));

    project.addKeywordToMotion("Crowd", clip.id);
    project.addKeywordToMotion("CROWD", clip.id);
    EXPECT_EQ(project.motions[0].tags, std::vector<std::string>{"Crowd"});
    // Adding keywords must not touch the person ids.
    EXPECT_TRUE(project.frames[0].personIDs.empty());
}

// Both copies that share the id receive the new prints, replacing their old ones, while the frame
// with another id is left untouched.
TEST(QuillmarkProjectEditsTest, FacePrintsGoToEveryStillWithTheId) {
    QuillmarkProject project;
    CandidateFrame still;
    still.id = Uuid::random();
    still.facePrints = {{9}};
    CandidateFrame other;
    other.id = Uuid::random();
    project.frames = {still, still, other};
    project.setFacePrints({{1, 2}, {3}}, still.id);
    EXPECT_EQ(project.frames[0].facePrints, (std::vector<std::vector<std::uint8_t>>{{1, 2}, {3}}));
    EXPECT_EQ(project.frames[1].facePrints, project.frames[0].facePrints);
    EXPECT_TRUE(project.frames[2].facePrints.empty());
}

} // namespace
} // namespace quillmark
