/*
 * Checks the SubRip and WebVTT writers: timestamp formatting and rounding, whole documents built
 * from transcript segments, and single numbered cues.
 */
#include <gtest/gtest.h>

#include "support/TranscriptBuilders.h"

#include "analysis/audio/SubtitleWriters.h"

namespace quillmark {
namespace {

using test::line;

// Times round to the nearest millisecond and carry upward, so 59.9996 becomes one minute and
// 3599.9995 one hour. Hours go past 99, and negatives clamp to zero.
TEST(SubtitleWritersTest, Timestamps) {
    const struct {
        double seconds;
        const char* subRip;
    } cases[] = {
        {3723.4565, "01:02:03,457"}, {59.9996, "00:01:00,000"}, {3599.9995, "01:00:00,000"},
        {360000, "100:00:00,000"},   {0.0025, "00:00:00,003"},  {-0.2, "00:00:00,000"},
        {0, "00:00:00,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(subtitleTimestamp(c.seconds, ','), c.subRip) << c.seconds;
    EXPECT_EQ(subtitleTimestamp(3723.4565, '.'), "01:02:03.457");
}

// A cue ends at start plus duration (1.0 + 1.5 = 2.5 s). WebVTT puts a blank pair of lines between
// the header and the first cue.
TEST(SubtitleWritersTest, OneSegmentDocuments) {
    const std::vector<TranscriptSegment> hello{line(1.0, 1.5, "Hello")};
    EXPECT_EQ(srtDocument(hello), "1\n00:00:01,000 --> 00:00:02,500\nHello\n");
    EXPECT_EQ(webVTTDocument(hello), "WEBVTT\n\n\n\n00:00:01.000 --> 00:00:02.500\nHello\n");
}

TEST(SubtitleWritersTest, EmptyTranscripts) {
    EXPECT_EQ(srtDocument({}), "");
    EXPECT_EQ(webVTTDocument({}), "WEBVTT\n\n");
    EXPECT_TRUE(subRipCues({}).empty());
}

// Cues are written in the given order, not sorted by start, and their text is kept as is, with
// inner line breaks and spaces.
TEST(SubtitleWritersTest, CuesKeepTheGivenOrderAndTheirLineBreaks) {
    const std::vector<TranscriptSegment> lines{line(5, 1, "Later"), line(1, 2, "Hold me\nclose"),
                                               line(0, 0.5, "  spaced  ")};
    EXPECT_EQ(srtDocument(lines), "1\n00:00:05,000 --> 00:00:06,000\nLater\n\n"
                                  "2\n00:00:01,000 --> 00:00:03,000\nHold me\nclose\n\n"
                                  "3\n00:00:00,000 --> 00:00:00,500\n  spaced  \n");
    EXPECT_EQ(webVTTDocument(lines), "WEBVTT\n\n\n\n"
                                     "00:00:05.000 --> 00:00:06.000\nLater\n\n"
                                     "00:00:01.000 --> 00:00:03.000\nHold me\nclose\n\n"
                                     "00:00:00.000 --> 00:00:00.500\n  spaced  \n");
    // The index argument is zero-based, so 6 prints as 7, and a single cue has no trailing
    // newline.
    EXPECT_EQ(subRipCue(6, line(1, 1, "x")), "7\n00:00:01,000 --> 00:00:02,000\nx");
}

} // namespace
} // namespace quillmark
