/*
 * Checks PackConfig, the counts and include switches of an export pack. The tests cover the
 * defaults each preset sets and the summary built from them, the mapping from each PackIngredient
 * to its own switch and label, the candidate still target derived from the counts and the song's
 * length, and strict JSON reading. Presets are set through the constructor, and each test then
 * changes single fields to isolate one rule.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "model/PackConfig.h"

namespace quillmark {
namespace {

TEST(PackConfig, PresetDefaultsAndSummaries) {
    struct Case {
        PackPreset preset;
        int heroes, stills, clips;
        bool verticals, stems, lyrics, proofs, print;
        const char* summary;
    };
    // The summary lists the three counts, then each included ingredient in ingredient order, using
    // the preset's labels. Wedding writes "Stories" and "vows" where the others write "9:16" and
    // "lyrics", and proofs appear only when switched on.
    const Case cases[] = {
        {PackPreset::full, 30, 100, 15, true, true, true, false, true,
         "30 heroes \u00B7 100 stills \u00B7 15 clips \u00B7 9:16 \u00B7 stems \u00B7 lyrics \u00B7 print"},
        {PackPreset::press, 20, 40, 5, false, false, false, false, true,
         "20 heroes \u00B7 40 stills \u00B7 5 clips \u00B7 print"},
        {PackPreset::social, 25, 75, 10, true, true, true, false, true,
         "25 heroes \u00B7 75 stills \u00B7 10 clips \u00B7 9:16 \u00B7 stems \u00B7 lyrics \u00B7 print"},
        {PackPreset::wedding, 24, 80, 8, true, false, true, true, true,
         "24 heroes \u00B7 80 stills \u00B7 8 clips \u00B7 Stories \u00B7 vows \u00B7 proofs \u00B7 print"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(title(c.preset));
        const PackConfig config(c.preset);
        EXPECT_EQ(config.preset, c.preset);
        EXPECT_EQ(config.heroCount, c.heroes);
        EXPECT_EQ(config.socialCount, c.stills);
        EXPECT_EQ(config.motionCount, c.clips);
        EXPECT_EQ(config.includesSocialVerticals, c.verticals);
        EXPECT_EQ(config.includesStems, c.stems);
        EXPECT_EQ(config.includesLyrics, c.lyrics);
        EXPECT_EQ(config.includesProofs, c.proofs);
        EXPECT_EQ(config.includesPrint, c.print);
        EXPECT_EQ(config.summary(), c.summary);
    }
    // A default-constructed config equals the full preset.
    EXPECT_EQ(PackConfig{}, PackConfig(PackPreset::full));

    PackConfig nothing(PackPreset::wedding);
    // With every count zero and every switch off, the summary still shows the three counts and
    // nothing else.
    nothing.heroCount = nothing.socialCount = nothing.motionCount = 0;
    for (PackIngredient ingredient : allCases<PackIngredient>())
        nothing.setIncludes(ingredient, false);
    EXPECT_EQ(nothing.summary(), "0 heroes \u00B7 0 stills \u00B7 0 clips");
}

TEST(PackConfig, IngredientsMapToTheirOwnSwitch) {
    struct Case {
        PackIngredient ingredient;
        // A pointer to member, so one row can read or set the bool that its ingredient should
        // drive.
        bool PackConfig::*field;
        const char* musicLabel;
        const char* weddingLabel;
    };
    const Case cases[] = {
        {PackIngredient::verticals, &PackConfig::includesSocialVerticals, "9:16", "Stories"},
        {PackIngredient::stems, &PackConfig::includesStems, "stems", "stems"},
        {PackIngredient::lyrics, &PackConfig::includesLyrics, "lyrics", "vows"},
        {PackIngredient::proofs, &PackConfig::includesProofs, "proofs", "proofs"},
        {PackIngredient::print, &PackConfig::includesPrint, "print", "print"},
    };
    std::vector<PackIngredient> order;
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.ingredient));
        order.push_back(c.ingredient);
        // Press with print turned off has all five switches off, so any extra switch that
        // setIncludes turns on makes the equality below fail.
        PackConfig config(PackPreset::press);
        config.includesPrint = false;
        config.setIncludes(c.ingredient, true);
        EXPECT_TRUE(config.*c.field);
        EXPECT_TRUE(config.includes(c.ingredient));
        PackConfig onlyThat(PackPreset::press);
        onlyThat.includesPrint = false;
        onlyThat.*c.field = true;
        EXPECT_EQ(config, onlyThat);
        EXPECT_EQ(ingredientLabel(c.ingredient, PackPreset::social), c.musicLabel);
        EXPECT_EQ(ingredientLabel(c.ingredient, PackPreset::wedding), c.weddingLabel);
    }
    // allCases must list the ingredients in the same order as this table.
    EXPECT_EQ(allCases<PackIngredient>(), order);
}

// Each row's note names the term that decides it. The last row traces the sum: the full allowance
// of 120, plus 140 stills over the default 100, plus 50 heroes over the default 30, gives 310. The
// allowance rows at 10000 s show one per preset: 64 for press, 90 for social, 140 for wedding.
TEST(PackConfig, CandidateStillTarget) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    auto with = [](PackPreset preset, int heroes, int stills) {
        PackConfig config(preset);
        config.heroCount = heroes;
        config.socialCount = stills;
        return config;
    };
    struct Case {
        PackConfig config;
        double duration;
        int expected;
    };
    const Case cases[] = {
        {PackConfig(PackPreset::full), 200, 100},   // stills win over the length term 84
        {PackConfig(PackPreset::full), 600, 120},   // length term 250 held at the allowance
        {with(PackPreset::press, 20, 60), 600, 84}, // allowance 64 + 20 over the default stills
        {with(PackPreset::press, 30, 60), 600, 94}, // + 10 over the default heroes too
        {with(PackPreset::press, 0, 0), 0, 8},      // heroes + 8 at least
        {with(PackPreset::press, 0, 0), 1, 12},     // sample budget 12 at 1 s
        {with(PackPreset::press, 0, 0), 100, 42},   // length term ceil(100 / 2.4)
        {with(PackPreset::press, 0, 0), 10000, 64}, // never below the smallest allowance
        {with(PackPreset::social, 0, 0), 10000, 90},
        {with(PackPreset::wedding, 0, 0), 10000, 140},
        {with(PackPreset::wedding, 70, 10), 1, 78}, // heroes + 8
        {with(PackPreset::press, 0, 0), -20, 8},    // counted as 0.5 s
        {with(PackPreset::press, 0, 0), nan, 8},
        {with(PackPreset::press, 0, 0), inf, 64},
        {with(PackPreset::full, 80, 240), 1e12, 120 + 140 + 50},
    };
    // Rows share presets, so the message prints the counts and duration too.
    for (const Case& c : cases)
        EXPECT_EQ(c.config.candidateStillTarget(c.duration), c.expected)
            << title(c.config.preset) << " " << c.config.heroCount << "/" << c.config.socialCount << " at "
            << c.duration << " s";
}

TEST(PackConfig, JsonRoundTripsWithExactlyNineKeys) {
    PackConfig config(PackPreset::wedding);
    config.heroCount = 3;
    config.socialCount = 0;
    config.motionCount = 40;
    config.includesPrint = false;
    // All nine keys are written, including switches that are false. The preset is written as its
    // title.
    const Json json = config;
    EXPECT_EQ(json, Json::parse(R"({"preset": "Wedding Gallery", "heroCount": 3, "socialCount": 0,
        "motionCount": 40, "includesSocialVerticals": true, "includesStems": false, "includesLyrics": true,
        "includesProofs": true, "includesPrint": false})"));
    EXPECT_EQ(json.get<PackConfig>(), config);
}

// The broken inputs cover a missing key, a preset title with the wrong case or unknown text,
// counts given as null, a string, a fraction or a bool, switches given as a number or a string,
// and an array in place of an object. Each one must throw.
TEST(PackConfig, ReadingIsStrictAndDoesNotClamp) {
    const Json good = PackConfig(PackPreset::press);
    auto changed = [&](const char* key, Json value) {
        Json json = good;
        // A discarded value is used only as a marker meaning "remove this key".
        if (value.is_discarded())
            json.erase(key);
        else
            json[key] = std::move(value);
        return json;
    };
    const Json broken[] = {
        changed("includesPrint", Json(Json::value_t::discarded)),
        changed("preset", Json(Json::value_t::discarded)),
        changed("preset", "Press"),
        changed("preset", "press kit"),
        changed("heroCount", nullptr),
        changed("heroCount", "20"),
        changed("heroCount", 2.5),
        changed("heroCount", true),
        changed("includesStems", 1),
        changed("includesStems", "true"),
        Json::array(),
    };
    for (const Json& json : broken)
        EXPECT_THROW(json.get<PackConfig>(), DecodingError) << json.dump();

    // Reading applies no range rules, so 500 and -7 are kept as given.
    const PackConfig wide = changed("heroCount", 500).get<PackConfig>();
    EXPECT_EQ(wide.heroCount, 500);
    EXPECT_EQ(changed("socialCount", -7).get<PackConfig>().socialCount, -7);
    // Values beyond int are held at int's largest and smallest values instead of being rejected.
    EXPECT_EQ(changed("motionCount", std::uint64_t{1} << 62).get<PackConfig>().motionCount,
              std::numeric_limits<int>::max());
    EXPECT_EQ(changed("motionCount", -9000000000LL).get<PackConfig>().motionCount,
              std::numeric_limits<int>::min());
    // Unknown keys are ignored.
    EXPECT_EQ(changed("extra", "ignored").get<PackConfig>(), PackConfig(PackPreset::press));
}

} // namespace
} // namespace quillmark
