/*
 * Checks the short texts shown to the user: minute clocks and duration stamps built from seconds,
 * progress lines joined from optional counts and times, detection of preparation status openings,
 * app version labels and resolution labels. Each test runs a table of inputs, including non-finite
 * and out-of-range values, against the exact text expected.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "model/DisplayTexts.h"

namespace quillmark {
namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(DisplayTexts, ClockTextsAndDurationStamps) {
    struct Case {
        double seconds;
        const char* clock;
        const char* stamp;
    };
    // Seconds are rounded to whole seconds before splitting, so 59.5 shows as 01:00 and 3599.4 as
    // 59:59. The clock has no hour field, so 7200 gives 120:00, while the stamp adds hours only
    // from one hour up, so 3725 gives 1h02m05s. Negative, NaN and infinite input all fall back to
    // zero.
    const Case cases[] = {
        {59.5, "01:00", "1m00s"},       {3725, "62:05", "1h02m05s"},  {-3, "00:00", "0m00s"},
        {67.4, "01:07", "1m07s"},       {3600, "60:00", "1h00m00s"},  {0.4, "00:00", "0m00s"},
        {3599.4, "59:59", "59m59s"},    {7200, "120:00", "2h00m00s"}, {-0.5, "00:00", "0m00s"},
        {notANumber, "00:00", "0m00s"}, {infinity, "00:00", "0m00s"}, {-infinity, "00:00", "0m00s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(clockText(c.seconds), c.clock);
        EXPECT_EQ(durationStamp(c.seconds), c.stamp);
    }
    // Absurdly long times still give a text rather than overflowing.
    EXPECT_FALSE(clockText(1e300).empty());
}

TEST(DisplayTexts, ProgressDetailJoinsThePartsGiven) {
    // Present parts are joined with two blanks, counts shown as done / total and times as clock
    // texts, so 130 seconds gives 02:10.
    EXPECT_EQ(progressDetail("Scoring stills", 12, 40, 31.0, 130.0),
              "Scoring stills  12 / 40  00:31 / 02:10");
    EXPECT_EQ(progressDetail("Scoring stills"), "Scoring stills");
    EXPECT_EQ(progressDetail("Building clips", 3, 9), "Building clips  3 / 9");
    EXPECT_EQ(progressDetail("Mapping audio energy", std::nullopt, std::nullopt, 12.2, 200.0),
              "Mapping audio energy  00:12 / 03:20");
    // Half a pair is not shown.
    EXPECT_EQ(progressDetail("Stage", 3, std::nullopt, std::nullopt, 5.0), "Stage");
}

TEST(DisplayTexts, PreparationStatusOpenings) {
    struct Case {
        const char* status;
        bool expected;
    };
    // Leading blanks, newlines and tabs are skipped, and the opening is matched with its letter
    // case, so a lower-case start fails. Bare openings such as Writing or Preparing this file do
    // not match, while the longer phrases do.
    const Case cases[] = {
        {"  Exporting content pack\xE2\x80\xA6", true},
        {"  exporting content pack", false},
        {"\n\tWriting stills", true},
        {"Writing", false},
        {"Downloading model", true},
        {"Rebuilding clips at full size", true},
        {"Preparing this file so Quillmark can read it. The picture is not re-encoded. 40%", true},
        {"Converting this picture so Quillmark can read it. Stills come from the converted picture.", true},
        {"The picture was not re-encoded. Making the audio playable.", true},
        {"Preparing this file", false},
        {"Scoring stills  3 / 40", false},
        {"   ", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(isPreparationStatus(c.status), c.expected);
    }
}

TEST(DisplayTexts, VersionLabels) {
    struct Case {
        std::optional<std::string_view> shortVersion, build;
        const char* expected;
    };
    // Both parts are trimmed. A short version that is missing or blank becomes Development, and a
    // build that is missing or blank is left out together with its brackets.
    const Case cases[] = {
        {"1.4", "57", "1.4 (57)"},
        {std::nullopt, "57", "Development (57)"},
        {" 1.4\n", "  ", "1.4"},
        {"", std::nullopt, "Development"},
        {std::nullopt, std::nullopt, "Development"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appVersionLabel(c.shortVersion, c.build), c.expected);
    // The default call must still give some label.
    EXPECT_FALSE(appVersionLabel().empty());
}

TEST(DisplayTexts, ResolutionLabels) {
    struct Case {
        int width, height;
        const char* expected;
    };
    // Only the longer side decides: 3800 reaches 4K whatever the other side is, 3799 falls to 2.5K
    // and 1800 is still HD. Below that the raw width×height is shown, and portrait sizes get the
    // same label as landscape ones.
    const Case cases[] = {
        {3840, 2160, "4K"},           {2560, 1440, "2.5K"}, {1920, 1080, "HD"},
        {1280, 720, "1280\u00D7720"}, {3800, 100, "4K"},    {1080, 1920, "HD"},
        {3799, 10, "2.5K"},           {1800, 1, "HD"},      {1799, 1799, "1799\u00D71799"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolutionLabel(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

} // namespace
} // namespace quillmark
