/*
 * Checks how transcript text is picked for a moment and for a span of time. lyricText returns the
 * first listed segment that holds a time, allowing a tolerance past either end, with its spacing
 * tidied. lyricLines widens a range by a margin, keeps the overlapping segments in time order, and
 * drops a line that repeats the one just before it.
 */
#include <gtest/gtest.h>

#include "support/TranscriptBuilders.h"

#include "analysis/audio/LyricLines.h"

namespace quillmark {
namespace {

using test::line;

// The first segment spans 1 to 2 s, so with a 0.25 tolerance 2.25 still matches and 2.26 does not,
// and 4.8 is 0.2 s before "far away". The double space in the text comes out single. An empty
// transcript gives "" even with a tolerance of 10.
TEST(LyricLinesTest, LyricAtATimeWithinTheTolerance) {
    const std::vector<TranscriptSegment> transcript{line(1, 1, "Hold me  close"), line(5, 1, "far away")};
    EXPECT_EQ(lyricText(1.5, transcript, 0.25), "Hold me close");
    EXPECT_EQ(lyricText(2.25, transcript, 0.25), "Hold me close");
    EXPECT_EQ(lyricText(2.26, transcript, 0.25), "");
    EXPECT_EQ(lyricText(4.8, transcript, 0.25), "far away");
    EXPECT_EQ(lyricText(1.0, {}, 10), "");
}

TEST(LyricLinesTest, FirstListedSegmentWinsAndACleanedAwayLineGivesNothing) {
    EXPECT_EQ(lyricText(1.5, {line(1, 2, "first one"), line(1.2, 1, "second one")}, 0.25), "first one");
    // Equally near: the first in list order.
    EXPECT_EQ(lyricText(3.0, {line(0, 2.75, "before it"), line(3.25, 1, "after it")}, 0.25), "before it");
    // The holding segment cleans away; no fall-back to another segment.
    EXPECT_EQ(lyricText(1.5, {line(1, 1, "[Music]"), line(1.2, 0.5, "real words")}, 0.25), "");
}

// Each text becomes a one-second segment after the last, and the range 0 to 10 covers them all.
// The repeat check ignores case, and only a line equal to its neighbour is dropped.
TEST(LyricLinesTest, LinesOfARangeDropOnlyAnImmediateRepeat) {
    const auto lines = [](std::vector<std::string> texts) {
        std::vector<TranscriptSegment> transcript;
        double start = 0;
        for (auto& text : texts) {
            transcript.push_back(line(start, 1, std::move(text)));
            start += 1;
        }
        return lyricLines(transcript, 0, 10, 0.4);
    };
    EXPECT_EQ(lines({"Hold me", "hold me"}), std::vector<std::string>{"Hold me"});
    EXPECT_EQ(lines({"Hold me", "close", "Hold me"}),
              (std::vector<std::string>{"Hold me", "close", "Hold me"}));
}

// The segments are listed out of time order. With 0.4 added on each side, 3.5 to 5 becomes 3.1 to
// 5.4: "just before" ends at 3.2 and overlaps, and "just after" starts exactly at 5.4 and is left
// out. With 3.0 to 5.1 the end becomes 5.5, so it is kept. "[music]" cleans away to nothing.
TEST(LyricLinesTest, LinesOfAWidenedRangeInTimeOrder) {
    const std::vector<TranscriptSegment> transcript{line(6, 1, "late line"), line(0, 1, "too early"),
                                                    line(2.7, 0.5, "just before"), line(4, 1, "[music]"),
                                                    line(5.4, 1, "just after")};
    EXPECT_EQ(lyricLines(transcript, 3.5, 5, 0.4), (std::vector<std::string>{"just before"}));
    EXPECT_EQ(lyricLines(transcript, 3.0, 5.1, 0.4), (std::vector<std::string>{"just before", "just after"}));
}

} // namespace
} // namespace quillmark
