#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ColorTags.h"

namespace quillmark {
namespace {

using Words = std::vector<std::string>;

// The matching rule of the colour sampler: smallest sum of squared
// differences, the earlier row on a tie.
std::string nearestName(double r, double g, double b) {
    const auto& rows = ColorTags::namedColors();
    const auto distance = [&](const ColorTags::NamedColor& row) {
        return (row.r - r) * (row.r - r) + (row.g - g) * (row.g - g) + (row.b - b) * (row.b - b);
    };
    return std::min_element(rows.begin(), rows.end(),
                            [&](const auto& a, const auto& c) { return distance(a) < distance(c); })
        ->name;
}

TEST(ColorTags, TablesHoldDistinctLowerCaseWords) {
    EXPECT_EQ(ColorTags::livelyWords().size(), 12u);
    EXPECT_EQ(ColorTags::calmWords().size(), 14u);
    ASSERT_EQ(ColorTags::namedColors().size(), 16u);
    EXPECT_EQ(ColorTags::namedColors().front(), (ColorTags::NamedColor{"black", 0.05, 0.05, 0.05}));
    EXPECT_EQ(ColorTags::namedColors()[1], (ColorTags::NamedColor{"white", 0.96, 0.96, 0.96}));
    EXPECT_EQ(ColorTags::namedColors().back(), (ColorTags::NamedColor{"beige", 0.82, 0.74, 0.6}));
    EXPECT_EQ(ColorTags::colorCountDefault, 0);

    Words names;
    for (const auto& row : ColorTags::namedColors())
        names.push_back(row.name);
    for (const Words& table : {ColorTags::livelyWords(), ColorTags::calmWords(), names}) {
        EXPECT_EQ(std::set<std::string>(table.begin(), table.end()).size(), table.size());
        for (const std::string& word : table) {
            EXPECT_GE(word.size(), 3u) << word;
            EXPECT_LE(word.size(), 11u) << word;
            EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                << word;
        }
    }
    // Every reader gets the same list.
    EXPECT_EQ(&ColorTags::namedColors(), &ColorTags::namedColors());
}

TEST(ColorTags, NamedColorRowsPickTheExpectedNames) {
    struct Case {
        double r, g, b;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, 0, "black"},       {1, 1, 1, "white"},          {0.5, 0.5, 0.5, "gray"},
        {1, 0, 0, "red"},         {0, 1, 0, "green"},          {0, 0, 1, "blue"},
        {1, 1, 0, "yellow"},      {1, 0.5, 0, "orange"},       {0, 1, 1, "blue"},
        {1, 0, 1, "pink"},        {0.25, 0.25, 0.25, "brown"}, {0.75, 0.75, 0.75, "beige"},
        {0.8, 0.8, 0.8, "blush"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestName(c.r, c.g, c.b), c.name) << c.r << " " << c.g << " " << c.b;
}

TEST(ColorTags, ToneWordsFromLightAndWarmth) {
    struct Case {
        double brightness, warmth, contrast;
        Words expected;
    };
    const Case cases[] = {
        {0.58, 0.58, 0.45, {"bright", "warm", "high contrast", "lively"}},
        {0.36, 0.42, 0.18, {"dark", "cool", "soft", "calm"}},
        {0.5, 0.5, 0.3, {}},
        {0.57, 0.43, 0.19, {}},
        {0.9, 0.5, 0.1, {"bright", "soft"}}, // too bright for the quiet mood
        {0.81, 0.5, 0.1, {"bright", "soft", "calm"}},
        {0.5, 0.5, 0.6, {"high contrast"}}, // not bright enough to be lively
        {0.37, 0.41, 0.46, {"cool", "high contrast"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorTags::toneWords({}, c.brightness, c.warmth, c.contrast), c.expected)
            << c.brightness << " " << c.warmth << " " << c.contrast;
}

TEST(ColorTags, MoodWordFromSceneTags) {
    struct Case {
        Words tags;
        const char* mood; // "" for none
    };
    // Middle light: no tone words and no mood of its own.
    const Case cases[] = {
        {{"people", "Dancing"}, "lively"}, // its own row, since it does not hold "dance"
        {{"sports field"}, "lively"},
        {{"dancer"}, "lively"}, // inside a longer word
        {{"skyline"}, "calm"},
        {{"beach", "crowd"}, "lively"}, // lively wins over calm
        {{"PORTRAIT"}, "calm"},
        {{"party"}, "lively"},
        {{"stag", "e"}, ""}, // tags are joined with a blank, not run together
        {{"car", "street"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        Words expected;
        if (*c.mood)
            expected.emplace_back(c.mood);
        EXPECT_EQ(ColorTags::toneWords(c.tags, 0.5, 0.5, 0.3), expected) << c.tags.size();
    }
    // A scene word decides before the light does.
    EXPECT_EQ(ColorTags::toneWords({"concert"}, 0.2, 0.5, 0.1), (Words{"dark", "soft", "lively"}));
    EXPECT_EQ(ColorTags::toneWords({"lake"}, 0.9, 0.5, 0.9), (Words{"bright", "high contrast", "calm"}));
}

} // namespace
} // namespace quillmark
