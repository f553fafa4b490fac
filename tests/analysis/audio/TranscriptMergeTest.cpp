/*
 * Checks how recognised words are grouped into transcript lines and how passes over overlapping
 * audio chunks are merged onto one file timeline. Grouping splits on gaps and span length, cleans
 * text, sorts by start and averages confidence. Merging shifts each chunk by its start, drops
 * duplicate lines heard in the overlap, and keeps one by text and confidence.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/audio/TranscriptMerge.h"

namespace quillmark {
namespace {

// Builds a segment with a fresh default id, which the merge test relies on to check that ids are
// kept.
TranscriptSegment word(double start, double duration, std::string text, double confidence = 1) {
    TranscriptSegment segment;
    segment.start = start;
    segment.duration = duration;
    segment.text = std::move(text);
    segment.confidence = confidence;
    return segment;
}

std::vector<std::string> texts(const std::vector<TranscriptSegment>& segments) {
    std::vector<std::string> out;
    for (const auto& segment : segments)
        out.push_back(segment.text);
    return out;
}

// The first case has a gap of exactly 0.40 s, which stays on one line, so only a gap above the
// maximum starts a new line.
TEST(TranscriptMergeTest, GroupingSplitsOnGapsGreaterThanTheMaximum) {
    // Word ends at 1.00 s; the next starts 0.40 s later (same line) or 0.41 s later (new line).
    EXPECT_EQ(texts(groupTranscriptLines({word(0.5, 0.5, "hold"), word(1.40, 0.3, "me")}, 0.4, 4.5)),
              std::vector<std::string>{"hold me"});
    EXPECT_EQ(texts(groupTranscriptLines({word(0.5, 0.5, "hold"), word(1.41, 0.3, "me")}, 0.4, 4.5)),
              (std::vector<std::string>{"hold", "me"}));
}

// "a" to "b" covers 10.0 to 14.5 s, exactly the 4.5 s span, and stays one line. Ending at 14.6 s
// splits it.
TEST(TranscriptMergeTest, GroupingKeepsLinesWithinTheSpan) {
    const auto fits = groupTranscriptLines({word(10.0, 2.0, "a"), word(12.0, 2.5, "b")}, 0.4, 4.5);
    ASSERT_EQ(fits.size(), 1U);
    EXPECT_DOUBLE_EQ(fits[0].duration, 4.5);
    const auto splits = groupTranscriptLines({word(10.0, 2.0, "a"), word(12.0, 2.6, "b")}, 0.4, 4.5);
    EXPECT_EQ(texts(splits), (std::vector<std::string>{"a", "b"}));
}

// Whitespace-only words are dropped and text is trimmed. Words are sorted by start, so "hold" at
// 1.8 s comes first, and confidence averages (0.5 + 0.9) / 2 = 0.7. Zero and NaN durations become
// 0.08 s.
TEST(TranscriptMergeTest, GroupingCleansSortsAndAverages) {
    const auto lines =
        groupTranscriptLines({word(2.0, 0.3, " me\n", 0.5), word(1.8, 0.2, "hold", 0.9),
                              word(1.0, 0.2, " \n "), word(5.0, 0, "oh"), word(9.0, std::nan(""), "ah")},
                             0.4, 4.5);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].text, "hold me");
    EXPECT_DOUBLE_EQ(lines[0].start, 1.8);
    EXPECT_NEAR(lines[0].duration, 0.5, 1e-12);
    EXPECT_NEAR(lines[0].confidence, 0.7, 1e-12);
    EXPECT_NEAR(lines[1].duration, 0.08, 1e-12);
    EXPECT_NEAR(lines[2].duration, 0.08, 1e-12);
    EXPECT_NE(lines[0].id, lines[1].id);
    EXPECT_TRUE(groupTranscriptLines({word(0, 1, "  "), word(1, 1, "\n")}, 0.4, 4.5).empty());
}

// Words are lowercased, stripped of punctuation and accents, and one-letter words are dropped
// while digits stay.
TEST(TranscriptMergeTest, FoldedWords) {
    EXPECT_EQ(foldedWords("Hold me, tight! Café I a 42"),
              (std::set<std::string>{"hold", "me", "tight", "cafe", "42"}));
    EXPECT_TRUE(foldedWords("I a !").empty());
}

struct MergeCase {
    const char* name;
    TranscriptSegment first;  // heard at the end of chunk 1 (chunk start 0)
    TranscriptSegment second; // heard at the start of chunk 2 (chunk start 29), chunk-relative
    std::vector<std::string> expected;
};

TEST(TranscriptMergeTest, OverlappingChunksKeepSharedWordsOnce) {
    const MergeCase cases[] = {
        {"overlap 0.35 s",
         word(29.0, 0.85, "hold me close"),
         word(0.5, 0.5, "hold me close"),
         {"hold me close"}},
        {"overlap 0.34 s",
         word(29.0, 0.84, "hold me close"),
         word(0.5, 0.5, "hold me close"),
         {"hold me close", "hold me close"}},
        {"half the words shared",
         word(29.0, 1.0, "Hold me close"),
         word(0.2, 0.8, "hold me, tight!"),
         {"hold me, tight!"}},
        {"a quarter shared",
         word(29.0, 1.0, "hold me"),
         word(0.2, 0.8, "hold you tight"),
         {"hold me", "hold you tight"}},
        {"one-letter words", word(29.0, 1.0, "I a"), word(0.2, 0.8, "I a"), {"I a", "I a"}},
        {"equal confidence, longer wins",
         word(29.0, 1.0, "hold me", 0.8),
         word(0.2, 0.8, "hold me now", 0.8),
         {"hold me now"}},
        {"first more confident but shorter",
         word(29.0, 1.0, "hold me", 0.9),
         word(0.2, 0.8, "hold me now", 0.5),
         {"hold me now"}},
        {"first more confident and longer",
         word(29.0, 1.0, "hold me now", 0.9),
         word(0.2, 0.8, "hold me", 0.5),
         {"hold me now"}},
    };
    // Each case adds an early "start" word to chunk 1, which must survive the merge untouched.
    for (const auto& c : cases) {
        const auto merged =
            mergeTranscriptPasses({{0, {word(1, 1, "start"), c.first}}, {29, {c.second}}}, 1.0);
        auto expected = std::vector<std::string>{"start"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(texts(merged), expected) << c.name;
    }
}

// Chunks are ordered by their start, so the chunk at 0 comes first even when given second. The
// kept segment moves to 58 + 0.25 = 58.25 s, keeps its id and confidence, and has its text
// trimmed.
TEST(TranscriptMergeTest, MergePlacesChunksOnTheFileTimeLine) {
    const auto kept = word(0.25, 0.5, "  hello ", 0.6);
    const auto merged =
        mergeTranscriptPasses({{58, {word(0, 1, " \n"), kept}}, {0, {word(3, 1, "first")}}}, 1.0);
    ASSERT_EQ(merged.size(), 2U);
    EXPECT_EQ(merged[0].text, "first");
    EXPECT_EQ(merged[1].id, kept.id);
    EXPECT_DOUBLE_EQ(merged[1].start, 58.25);
    EXPECT_EQ(merged[1].text, "hello");
    EXPECT_DOUBLE_EQ(merged[1].confidence, 0.6);
    EXPECT_TRUE(mergeTranscriptPasses({}, 1.0).empty());
}

} // namespace
} // namespace quillmark
