/*
 * Checks that minutesSecondsText rounds to the requested decimals before splitting off whole
 * minutes, so a carry from rounding moves into the minutes field.
 */
#include "model/TimeTexts.h"

#include <limits>

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(TimeTextsTest, RoundsToThePrintedDigitsBeforeSplittingOffTheMinutes) {
    struct Case {
        double seconds;
        int decimals;
        const char* text;
    };
    // Worked rows: 59.9996 at three decimals rounds to 60.000 s and prints as 01:00.000; minutes
    // grow past 59 and 99 unwrapped; a tiny negative that rounds to zero loses its sign; NaN
    // prints as zero.
    const Case cases[] = {
        {75.5, 3, "01:15.500"},
        {3725.25, 3, "62:05.250"},
        {0, 3, "00:00.000"},
        {5.0625, 3, "00:05.062"}, // an exact tie rounds as printing does
        {59.9994, 3, "00:59.999"},
        {59.9996, 3, "01:00.000"},
        {3599.9996, 3, "60:00.000"}, // minutes are not wrapped into hours
        {65.25, 2, "01:05.25"},
        {119.994, 2, "01:59.99"},
        {119.996, 2, "02:00.00"},
        {6000, 2, "100:00.00"},
        {-75.5, 3, "-01:15.500"},
        {-0.0001, 3, "00:00.000"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "00:00.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(minutesSecondsText(c.seconds, c.decimals), c.text) << c.seconds;
}

} // namespace
} // namespace quillmark
