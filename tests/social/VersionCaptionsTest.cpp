/*
 * Tests how a version's captions are picked from the transcript. captionLine maps a moment of the
 * vertical to song time (range start + moment + caption offset) and shows the cleaned text of the
 * last segment holding it. headlineCaption picks one line inside the version's window. Both drop
 * lines that clean up to nothing.
 */
#include "social/VersionCaptions.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/TranscriptBuilders.h"

namespace quillmark {
namespace {

// Transcript line from the shared builder, with its confidence set.
TranscriptSegment segment(double start, double duration, std::string text, double confidence) {
    auto made = test::line(start, duration, std::move(text));
    made.confidence = confidence;
    return made;
}

// Version with only its range and caption offset set.
SocialVersion versionAt(double rangeStart, double rangeDuration, double captionOffset = 0) {
    SocialVersion version;
    version.rangeStart = rangeStart;
    version.rangeDuration = rangeDuration;
    version.captionOffset = captionOffset;
    return version;
}

TEST(CaptionLine, TheLastSegmentHoldingTheMomentDecides) {
    const std::vector<TranscriptSegment> transcript{
        segment(10, 2, "hello   there", 0.9),
        segment(13, 2, "second line", 0.9),
        segment(14, 2, "low one here", 0.5),
        segment(17, 2, "[Music]", 0.9),
    };
    struct Case {
        double time;
        double offset;
        const char* caption;
    };
    const Case cases[] = {
        {1, 0, "hello there"}, // cleaned
        {2.5, 0, ""},          // in the gap between two lines
        {2, 0, ""},            // a line's end is not part of it
        {1.9, 0, ""},          // only 0.1 s of the line left
        {3, 0, "second line"}, // a line's start is
        {4.5, 0, ""},          // the later, unsure line decides alone
        {0, 1, "hello there"}, // the offset shifts the moment
        {7.5, 0, ""},          // a junk line cleans to nothing
        {-20, 0, ""},
    };
    const std::vector<TranscriptSegment> none;
    for (const auto& c : cases) {
        EXPECT_EQ(captionLine(versionAt(10, 15, c.offset), transcript, c.time), c.caption) << c.time;
        EXPECT_EQ(captionLine(versionAt(10, 15, c.offset), none, c.time), "");
    }
}

// The window is [10, 20). "ok" at 0.4 is removed by clean-up, so "quiet words" at 0.3 wins. A
// confidence of 0.5 counts as confident enough to beat a junk line at 0.9.
TEST(HeadlineCaption, MostConfidentLineThatSurvivesCleanUp) {
    struct Case {
        const char* name;
        std::vector<TranscriptSegment> transcript;
        const char* headline;
    };
    const Case cases[] = {
        {"confident enough beats a more confident junk line",
         {segment(11, 2, "[music]", 0.9), segment(13, 2, "real line here", 0.5)},
         "real line here"},
        {"only unsure lines: the most confident that survives",
         {segment(11, 2, "quiet words", 0.3), segment(12, 2, "ok", 0.4), segment(13, 2, "other words", 0.2)},
         "quiet words"},
        {"equal confidence keeps stored order",
         {segment(11, 2, "first one", 0.8), segment(13, 2, "second one", 0.8)},
         "first one"},
        {"lines touching the window's edges are outside",
         {segment(8, 2, "ends at the start", 0.9), segment(20, 2, "starts at the end", 0.9)},
         ""},
        {"nothing left after clean-up", {segment(11, 2, "thank you for watching", 0.9)}, ""},
        {"no transcript", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(headlineCaption(versionAt(10, 10), c.transcript), c.headline) << c.name;

    // The offset moves the window: [9, 19) now holds the line that ended at 10.
    const std::vector<TranscriptSegment> early{segment(8, 2, "ends at the start", 0.9)};
    EXPECT_EQ(headlineCaption(versionAt(10, 10, -1), early), "ends at the start");
}

} // namespace
} // namespace quillmark
