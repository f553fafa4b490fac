/*
 * Tests the pure rules behind the social view: chip toggling, recipe duplicate counts, the wall
 * grid's columns, phone preview scale and tint, the live preview stretch, version filtering and
 * ordering, the section picker and matching a range to a section. None of them render or touch
 * files; each takes plain values and returns one.
 */
#include "social/SocialViewRules.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmark {
namespace {

using ::testing::ElementsAre;

// Toggling removes a present value unless it is the only one, and appends a missing one at the
// end, so an empty list gains one entry.
TEST(ToggleChip, AppendsRemovesButNeverEmpties) {
    std::vector<CaptionStyle> styles{CaptionStyle::clean};
    toggleChip(styles, CaptionStyle::clean);
    EXPECT_THAT(styles, ElementsAre(CaptionStyle::clean));

    styles = {CaptionStyle::clean, CaptionStyle::block};
    toggleChip(styles, CaptionStyle::clean);
    EXPECT_THAT(styles, ElementsAre(CaptionStyle::block));
    toggleChip(styles, CaptionStyle::clean);
    EXPECT_THAT(styles, ElementsAre(CaptionStyle::block, CaptionStyle::clean));

    std::vector<SocialLook> empty;
    toggleChip(empty, SocialLook::night);
    EXPECT_THAT(empty, ElementsAre(SocialLook::night));
}

TEST(RecipeCounts, CountsWholeRecipeKeys) {
    SocialVersion a;
    a.rangeStart = 10.1;
    SocialVersion b = a;
    b.id = Uuid::random();
    b.rangeStart = 10.2; // the same half second as 10.1
    SocialVersion c = a;
    c.rangeStart = 10.3;
    SocialVersion d = a;
    d.look = SocialLook::night;
    const auto counts = recipeCounts({a, b, c, d});
    EXPECT_EQ(counts.at(a.recipeKey()), 2);
    EXPECT_EQ(counts.at(c.recipeKey()), 1);
    EXPECT_EQ(counts.at(d.recipeKey()), 1);
    EXPECT_EQ(counts.size(), 3u);
}

// The wall layout uses a 48 px margin and an 18 px gap between columns. The count is the most
// columns that fit at 168 px, with at least one. The width is the room left shared out and capped
// at 220 px. For width 48 + 1000: five columns need 5 × 168 + 4 × 18 = 912 and six need 1098, so
// five columns share (1000 − 72) / 5 = 185.6. For 48 + 500: two columns get (500 − 18) / 2 = 241,
// held to 220.
TEST(WallColumns, AdaptiveBetween168And220) {
    struct Case {
        double width;
        GridColumns columns;
    };
    const Case cases[] = {
        {0, {1, 168}},                      // too narrow: one column at its minimum
        {48 + 168, {1, 168}},               // exactly one
        {48 + 200, {1, 200}},               // one, sharing the room
        {48 + 168 * 2 + 18, {2, 168}},      // exactly two
        {48 + 500, {2, 220}},               // two, held at their maximum
        {48 + 1000, {5, (1000 - 72) / 5.0}} // five sharing the room
    };
    for (const auto& c : cases) {
        const auto columns = wallColumns(c.width);
        EXPECT_EQ(columns.count, c.columns.count) << c.width;
        EXPECT_NEAR(columns.width, c.columns.width, 1e-9) << c.width;
    }
}

// Natural is a neutral tint; night orders blue > green > red and film is warmer than blue.
TEST(PhonePreviewLooks, FramingZoomAndLookTint) {
    EXPECT_DOUBLE_EQ(framingScale(SocialFraming::closeup), 1.28);
    EXPECT_DOUBLE_EQ(framingScale(SocialFraming::wide), 1.0);
    EXPECT_EQ(lookTint(SocialLook::natural), (LookTint{1, 1, 1}));
    const LookTint night = lookTint(SocialLook::night);
    EXPECT_GT(night.blue, night.green);
    EXPECT_GT(night.green, night.red);
    const LookTint film = lookTint(SocialLook::film);
    EXPECT_GT(film.red, film.blue);
}

// Builds a named section with its start and duration.
SongSection section(std::string name, double start, double duration) {
    SongSection made;
    made.name = std::move(name);
    made.start = start;
    made.duration = duration;
    return made;
}

// Section names in order, for comparing lists by name only.
std::vector<std::string> names(const std::vector<SongSection>& sections) {
    std::vector<std::string> result;
    for (const auto& s : sections)
        result.push_back(s.name);
    return result;
}

// The start is the first listed cut's source start (42), not the smallest (3). The length is the
// range duration capped at 8 s, so 20 gives 8 and 5 stays 5.
TEST(LiveStretch, StartsAtTheFirstCutAndLastsAtMostEightSeconds) {
    SocialVersion version;
    version.rangeStart = 10;
    version.rangeDuration = 20;
    EXPECT_EQ(liveStretch(version), (LiveStretch{10, 8})) << "no cuts: from the range start";
    SocialCut first;
    first.sourceStart = 42;
    SocialCut second;
    second.sourceStart = 3;
    version.cuts = {first, second};
    version.rangeDuration = 5;
    EXPECT_EQ(liveStretch(version), (LiveStretch{42, 5})) << "the first cut, not the cut list";
}

// Fresh versions come first, then each group is sorted by start. A whitespace-only query filters
// nothing, and the boolean keeps only fresh versions. The look search ignores case, and "night
// film" matches none because each version has one look.
TEST(FilterSocialVersions, FreshFirstThenByStartThroughTheSwitchAndTheSearch) {
    const auto version = [](double start, bool fresh, SocialLook look) {
        SocialVersion made;
        made.rangeStart = start;
        made.isFresh = fresh;
        made.look = look;
        return made;
    };
    const std::vector<SocialVersion> versions{
        version(30, false, SocialLook::night), version(20, true, SocialLook::film),
        version(10, false, SocialLook::film), version(5, true, SocialLook::night)};
    const auto starts = [](const std::vector<SocialVersion>& shown) {
        std::vector<double> list;
        for (const SocialVersion& v : shown)
            list.push_back(v.rangeStart);
        return list;
    };
    EXPECT_THAT(starts(filterSocialVersions(versions, "", false, {})), ElementsAre(5, 20, 10, 30));
    EXPECT_THAT(starts(filterSocialVersions(versions, "  ", true, {})), ElementsAre(5, 20));
    EXPECT_THAT(starts(filterSocialVersions(versions, "NIGHT", false, {})), ElementsAre(5, 30));
    EXPECT_THAT(starts(filterSocialVersions(versions, "night film", false, {})), ElementsAre());
}

// Own sections are used with "Custom" dropped. If nothing else is left, the preset's defaults are
// used instead; the expectation is built with 1.0 while the project's duration is 0.2, and only
// names are compared.
TEST(PickerSections, OwnSectionsWithoutCustomElseTheDefaults) {
    QuillmarkProject project;
    project.preset = PackPreset::full;
    project.sourceDuration = 0.2;
    project.socialSections = {section("All", 0, 60), section("Custom", 3, 4), section("Hook", 20, 10)};
    EXPECT_THAT(names(pickerSections(project)), ElementsAre("All", "Hook"));

    project.socialSections = {section("Custom", 3, 4)};
    EXPECT_EQ(names(pickerSections(project)), names(SongSection::defaultSections(PackPreset::full, 1.0)));
    project.socialSections.clear();
    project.preset = PackPreset::wedding;
    project.sourceDuration = 600;
    EXPECT_EQ(names(pickerSections(project)), names(SongSection::defaultSections(PackPreset::wedding, 600)));
}

// "All" is active when the project has no usable range: zero or 0.4 s long, or a negative start.
// Hook (30 s to 50 s) matches 30.3 s for 19.7 s because start and end are each within 0.3 s. An
// offset of 0.35 s at either end matches nothing.
TEST(SectionIsActive, AllWithoutRangeElseWithinAThirdOfASecond) {
    struct Case {
        const char* name;
        double rangeStart;
        double rangeDuration;
        bool allActive;
        bool hookActive;
    };
    // Hook: 20 s long from 30 s.
    const Case cases[] = {
        {"no range", 0, 0, true, false},
        {"range too short", 30, 0.4, true, false},
        {"negative start", -1, 20, true, false},
        {"matches the hook", 30.3, 19.7, false, true},
        {"start 0.35 s off", 30.35, 20, false, false},
        {"length 0.35 s off", 30, 20.35, false, false},
        {"a hand-set range", 5, 8, false, false},
    };
    const SongSection all = section("All", 0, 60);
    const SongSection hook = section("Hook", 30, 20);
    for (const auto& c : cases) {
        QuillmarkProject project;
        project.socialRangeStart = c.rangeStart;
        project.socialRangeDuration = c.rangeDuration;
        EXPECT_EQ(isActive(all, project), c.allActive) << c.name;
        EXPECT_EQ(isActive(hook, project), c.hookActive) << c.name;
    }
}

} // namespace
} // namespace quillmark
