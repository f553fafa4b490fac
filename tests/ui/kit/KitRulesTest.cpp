// The kit's plain rules: readout percentages, which tag chips a row shows,
// the "What to run" jobs, and window sizes cut to the screen.

#include <gtest/gtest.h>

#include "ui/kit/EmptyJobBarJobs.h"
#include "ui/kit/ExportControlRules.h"
#include "ui/kit/LibraryTagChips.h"
#include "ui/kit/WindowSizing.h"

namespace quillmark {
namespace {

TEST(KitRules, PercentReadoutsClampAndRoundHalvesAwayFromZero) {
    struct Case {
        double value;
        int watermark;
        int upscale;
    };
    // Each row is value times 100, rounded with halves away from zero and then clamped. 0.125
    // gives 12.5, so 13. 0.0 and -0.2 give the watermark its floor of 8 while upscale stays at 0.
    // 1.0 and 1.4 are capped at 70 for the watermark and at 100 for upscale.
    const Case cases[] = {
        {0.34, 34, 34}, {0.125, 13, 13}, {0.375, 38, 38}, {0.625, 63, 63}, {0.0, 8, 0},
        {-0.2, 8, 0},   {0.08, 8, 8},    {0.7, 70, 70},   {1.0, 70, 100},  {1.4, 70, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(watermarkPercent(c.value), c.watermark);
        EXPECT_EQ(upscalePercent(c.value), c.upscale);
    }
}

TEST(KitRules, TagChipsShowThreePeopleThenEightTags) {
    const std::vector<std::string> five{"Ana", "Ben", "Cleo", "Dan", "Eve"};
    std::vector<std::string> twelve;
    for (int index = 1; index <= 12; ++index)
        twelve.push_back("tag" + std::to_string(index));

    // Five people are cut to the first three, and each chip is marked true because it is a person.
    const auto people = libraryTagChips(five, {});
    ASSERT_EQ(people.size(), 3u);
    EXPECT_EQ(people.back(), (LibraryTagChip{"Cleo", true}));

    // Twelve tags are cut to the first eight in their given order, and each is marked false.
    const auto tags = libraryTagChips({}, twelve);
    ASSERT_EQ(tags.size(), 8u);
    EXPECT_EQ(tags.front(), (LibraryTagChip{"tag1", false}));
    EXPECT_EQ(tags.back(), (LibraryTagChip{"tag8", false}));

    // People come before tags, and with no people and no tags there are no chips.
    const auto both = libraryTagChips({"Ana"}, {"sunset", "stage"});
    EXPECT_EQ(both, (std::vector<LibraryTagChip>{{"Ana", true}, {"sunset", false}, {"stage", false}}));
    EXPECT_TRUE(libraryTagChips({}, {}).empty());
}

TEST(KitRules, TheJobBarOffersEightJobsAndBuildsOnlyTheStemWork) {
    std::vector<std::string_view> titles;
    for (const EmptyBarEntry& entry : emptyJobBarEntries())
        titles.push_back(entry.title);
    EXPECT_EQ(titles,
              (std::vector<std::string_view>{"Generate heroes", "Generate stills", "Analyze best moments",
                                             "Generate clips", "Generate social verticals", "Split stems",
                                             "Split stems + lyrics", "Analyze timeline"}));

    // The plain split sets only stems and forceStems. The lyrics variant adds transcribe,
    // forceTranscribe and timeline on top of that, and neither job names a person.
    PackJob stems;
    stems.stems = stems.forceStems = true;
    EXPECT_EQ(stemSplitJob(false), stems);
    PackJob lyrics = stems;
    lyrics.transcribe = lyrics.forceTranscribe = lyrics.timeline = true;
    EXPECT_EQ(stemSplitJob(true), lyrics);
    EXPECT_FALSE(stemSplitJob(true).personID.has_value());
}

TEST(KitRules, WindowSizesAreCutToTheAvailableArea) {
    struct Case {
        QSize wanted;
        QSize available;
        QSize capped;
    };
    // Each side is capped on its own: 1480x920 within 1600x860 keeps its width and drops its
    // height to 860. An empty available size leaves the wanted size as it is.
    const Case cases[] = {
        {{820, 520}, {1920, 1050}, {820, 520}},
        {{1280, 800}, {1024, 740}, {1024, 740}},
        {{1480, 920}, {1600, 860}, {1480, 860}},
        {{820, 520}, {}, {820, 520}}, // no screen known
    };
    for (const Case& c : cases)
        EXPECT_EQ(cappedWindowSize(c.wanted, c.available), c.capped);
}

} // namespace
} // namespace quillmark
