/*
 * Tests the social version record: the stored texts and order of its caption style, font, look,
 * framing and pacing choices, the summary and recipe keys built from them, and its JSON coding.
 * Encoding writes every field. Decoding demands seven keys and fills the rest with fallbacks, some
 * of which depend on other fields. A wrong kind or an unknown choice text raises DecodingError
 * instead of being coerced.
 */
#include "model/social/SocialVersion.h"

#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// Optional fields are set away from their fallbacks, so a round trip that dropped or defaulted one
// of them would show up as a difference.
SocialVersion sampleVersion() {
    SocialVersion version;
    version.captionStyle = CaptionStyle::poster;
    version.captionFont = CaptionFont::serif;
    version.look = SocialLook::film;
    version.framing = SocialFraming::closeup;
    version.pacing = BeatPacing::energy;
    version.rangeStart = 12.3;
    version.rangeDuration = 15.5;
    version.captionOffset = -0.75;
    // Cut fields in order are id, timeline start, duration, source start and source index,
    // matching the encoded keys checked below.
    version.cuts = {SocialCut{Uuid::random(), 0, 2.5, 12.3, 0},
                    SocialCut{Uuid::random(), 2.5, 1.25, 40.125, 2}};
    version.isKept = false;
    version.posterPath = "/cache/Thumbnails/run/still.jpg";
    version.sectionName = "Hook";
    version.isFresh = true;
    version.tags = {"smile", "stage"};
    return version;
}

// The smallest stored form: only the required keys.
Json minimalJson(std::string_view style = "Whisper") {
    // Exactly the seven keys decoding requires; the style is a parameter because a missing font
    // falls back according to it.
    return Json{{"captionStyle", style}, {"look", "Night"},      {"framing", "Wide"},    {"pacing", "Steady"},
                {"rangeStart", 4.0},     {"rangeDuration", 9.5}, {"cuts", Json::array()}};
}

TEST(SocialVersion, ChoicesKeepTheirStoredTextsAndOrder) {
    // Collects the stored text of each case in allCases order, so the expected vectors pin both
    // spelling and order.
    auto texts = [](auto cases) {
        std::vector<std::string> out;
        for (auto value : cases)
            out.emplace_back(rawValue(value));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(allCases<CaptionStyle>()), (V{"Clean", "Block", "Karaoke", "Poster", "Whisper"}));
    EXPECT_EQ(texts(allCases<SocialLook>()), (V{"Natural", "Contrast", "Film", "Night", "Wash"}));
    // Stored texts can differ from case names, as the hyphenated close-up framing shows, and title
    // returns the same text.
    EXPECT_EQ(texts(allCases<SocialFraming>()), (V{"Story", "Close-up", "Wide", "Center"}));
    EXPECT_EQ(texts(allCases<BeatPacing>()), (V{"Smart", "Steady", "Energy"}));
    EXPECT_EQ(title(SocialFraming::closeup), "Close-up");
    EXPECT_EQ(title(CaptionStyle::karaoke), "Karaoke");
    EXPECT_EQ(title(SocialLook::wash), "Wash");

    // Only the exact stored texts read back.
    EXPECT_EQ(fromRawValue<CaptionStyle>("Clean"), CaptionStyle::clean);
    // Reading back is exact: a wrong letter case, a missing hyphen or a trailing space all give
    // nullopt.
    EXPECT_EQ(fromRawValue<CaptionStyle>("clean"), std::nullopt);
    EXPECT_EQ(fromRawValue<SocialFraming>("closeup"), std::nullopt);
    EXPECT_EQ(fromRawValue<BeatPacing>("Smart "), std::nullopt);
}

TEST(SocialVersion, SummaryNamesSectionStyleFontAndLook) {
    struct Case {
        std::string section;
        CaptionStyle style;
        CaptionFont font;
        SocialLook look;
        std::string summary;
    };
    // The summary joins section, style phrase, font phrase and look phrase with a middle dot. The
    // exact section name All is left out, lower-case all is kept, and an empty section still
    // leaves the leading separator.
    const Case cases[] = {
        {"Hook", CaptionStyle::poster, CaptionFont::didot, SocialLook::film,
         "Hook · big stacked lyrics · Didot type · warm film grade"},
        {"All", CaptionStyle::clean, CaptionFont::serif, SocialLook::natural,
         "plain lyrics · New York type · no color grade"},
        {"all", CaptionStyle::block, CaptionFont::grotesk, SocialLook::contrast,
         "all · boxed lyrics · Grotesk type · punchier color"},
        {"first look", CaptionStyle::karaoke, CaptionFont::rounded, SocialLook::night,
         "first look · word-by-word lyrics · Rounded type · cool dark grade"},
        {"", CaptionStyle::whisper, CaptionFont::editorial, SocialLook::wash,
         " · small quiet lyrics · Editorial type · faded grade"},
    };
    for (const auto& c : cases) {
        SocialVersion version;
        version.sectionName = c.section;
        version.captionStyle = c.style;
        version.captionFont = c.font;
        version.look = c.look;
        version.framing = SocialFraming::wide; // framing and pacing never show
        version.pacing = BeatPacing::energy;
        EXPECT_EQ(version.recipeSummary(), c.summary) << c.section;
    }
}

TEST(SocialVersion, RecipeKeysCountHalfSecondsRoundedAwayFromZero) {
    EXPECT_EQ(
        recipeIdentity(CaptionStyle::clean, CaptionFont::grotesk, SocialLook::natural, SocialFraming::story),
        "Clean|Grotesk|Natural|Story");
    struct Case {
        double start;
        std::string ending;
    };
    // The last field counts half seconds rounded half away from zero: 0.24 doubles to 0.48 and
    // gives 0, 0.25 gives 0.5 and 1, 12.3 gives 24.6 and 25, and -0.25 gives -0.5 and -1.
    const Case cases[] = {{0, "0"},     {0.24, "0"}, {0.25, "1"},   {1.25, "3"},
                          {12.3, "25"}, {-0.2, "0"}, {-0.25, "-1"}, {3600.74, "7201"}};
    for (const auto& c : cases)
        EXPECT_EQ(recipeKey(CaptionStyle::clean, CaptionFont::grotesk, SocialLook::natural,
                            SocialFraming::story, "All", c.start),
                  "Clean|Grotesk|Natural|Story|All|" + c.ending)
            << c.start;

    SocialVersion version = sampleVersion();
    // The serif font appears as its stored text rather than its case name, and the 12.3 s start
    // gives 25.
    EXPECT_EQ(version.recipeKey(), "Poster|New York|Film|Close-up|Hook|25");

    // Starts that round to the same half second give the same key.
    SocialVersion nearby = version;
    nearby.rangeStart = 12.49;
    // A fresh id shows the key does not depend on identity; 12.49 doubles to 24.98, which also
    // rounds to 25.
    nearby.id = Uuid::random();
    EXPECT_EQ(nearby.recipeKey(), version.recipeKey());

    // A start that is not a usable number still gives a key rather than failing.
    for (double odd :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300})
        EXPECT_EQ(recipeKey(CaptionStyle::clean, CaptionFont::grotesk, SocialLook::natural,
                            SocialFraming::story, "All", odd)
                      .rfind("Clean|Grotesk|Natural|Story|All|", 0),
                  0u);
}

TEST(SocialVersion, WritesAllFifteenKeysAndReadsBackEqual) {
    const SocialVersion version = sampleVersion();
    const Json json = version;
    // Comparing the whole set of key names catches a missing key and an extra one alike.
    std::set<std::string> keys;
    for (const auto& item : json.items())
        keys.insert(item.key());
    EXPECT_EQ(keys, (std::set<std::string>{"id", "captionStyle", "captionFont", "look", "framing", "pacing",
                                           "rangeStart", "rangeDuration", "captionOffset", "cuts", "isKept",
                                           "posterPath", "sectionName", "isFresh", "tags"}));
    // Choices are stored as their texts and the id as its string form.
    EXPECT_EQ(json["captionFont"], "New York");
    EXPECT_EQ(json["framing"], "Close-up");
    EXPECT_EQ(json["id"], version.id.toString());
    EXPECT_EQ(json["cuts"][1], (Json{{"id", version.cuts[1].id.toString()},
                                     {"timelineStart", 2.5},
                                     {"duration", 1.25},
                                     {"sourceStart", 40.125},
                                     {"sourceIndex", 2}}));

    // Going through printed text and a fresh parse, not just the in-memory Json, shows the doubles
    // survive printing.
    const auto readBack = parseJson(encodePretty(json)).get<SocialVersion>();
    EXPECT_EQ(readBack, version);
    // Equal versions must hash equally, so hashing agrees with equality.
    EXPECT_EQ(std::hash<SocialVersion>{}(readBack), std::hash<SocialVersion>{}(version));

    SocialVersion changed = readBack;
    // Equality reaches into nested cuts: one changed source index is enough to make the versions
    // differ.
    changed.cuts[1].sourceIndex = 1;
    EXPECT_NE(changed, version);
}

TEST(SocialVersion, MissingOptionalKeysTakeTheirFallbacks) {
    const auto version = minimalJson().get<SocialVersion>();
    // A missing id gets a fresh non-nil identity on each decode, so two decodes of the same Json
    // never share one.
    EXPECT_FALSE(version.id.isNil());
    EXPECT_EQ(version.captionFont, CaptionFont::editorial);
    EXPECT_EQ(version.captionOffset, 0.0);
    EXPECT_TRUE(version.isKept);
    EXPECT_EQ(version.posterPath, "");
    EXPECT_EQ(version.sectionName, "All");
    EXPECT_FALSE(version.isFresh);
    EXPECT_TRUE(version.tags.empty());
    EXPECT_NE(minimalJson().get<SocialVersion>().id, version.id); // a new identity each time

    // A missing font follows the caption style.
    const std::pair<const char*, CaptionFont> defaults[] = {{"Clean", CaptionFont::grotesk},
                                                            {"Block", CaptionFont::condensed},
                                                            {"Karaoke", CaptionFont::futura},
                                                            {"Poster", CaptionFont::didot},
                                                            {"Whisper", CaptionFont::editorial}};
    for (const auto& [style, font] : defaults)
        EXPECT_EQ(minimalJson(style).get<SocialVersion>().captionFont, font) << style;

    // Null counts as missing.
    Json withNulls = minimalJson();
    withNulls["isKept"] = nullptr;
    // A null id takes the fresh-id path rather than failing as a bad uuid, since decoding
    // succeeds.
    withNulls["id"] = nullptr;
    EXPECT_TRUE(withNulls.get<SocialVersion>().isKept);
}

TEST(SocialVersion, RejectsMissingRequiredKeysWrongKindsAndUnknownChoices) {
    // Each required key is removed alone from an otherwise valid record.
    for (const char* key :
         {"captionStyle", "look", "framing", "pacing", "rangeStart", "rangeDuration", "cuts"}) {
        Json json = minimalJson();
        json.erase(key);
        EXPECT_THROW(json.get<SocialVersion>(), DecodingError) << key;
    }

    // A default cut encodes with all five keys, so removing them one at a time shows each cut key
    // is required.
    const Json cut = SocialCut{};
    for (const char* key : {"id", "timelineStart", "duration", "sourceStart", "sourceIndex"}) {
        Json json = minimalJson();
        json["cuts"] = Json::array({cut});
        json["cuts"][0].erase(key);
        EXPECT_THROW(json.get<SocialVersion>(), DecodingError) << "cut without " << key;
    }

    struct Case {
        const char* key;
        Json value;
    };
    // No kind is converted: numeric or boolean texts, a number for a choice, lower-case or
    // unhyphenated choice texts, a mixed tags array, a bare string for tags and an object for cuts
    // are all errors.
    const Case wrong[] = {
        {"captionStyle", "clean"},
        {"captionFont", "serif"},
        {"look", "natural"},
        {"framing", "Closeup"},
        {"pacing", 1},
        {"rangeStart", "4"},
        {"rangeDuration", true},
        {"captionOffset", "0.5"},
        {"isKept", 1},
        {"isFresh", "false"},
        {"posterPath", 7},
        {"sectionName", Json::array()},
        {"tags", Json::array({"a", 2})},
        {"tags", "a"},
        {"id", "not-a-uuid"},
        {"cuts", Json::object()},
    };
    for (const auto& c : wrong) {
        Json json = minimalJson();
        json[c.key] = c.value;
        EXPECT_THROW(json.get<SocialVersion>(), DecodingError) << c.key << " = " << c.value;
    }

    // A cut's source is a whole number: a fraction is not cut off silently.
    for (const Json& index : {Json(1.5), Json("1"), Json(1e12)}) {
        // The whole value 1e12 is refused too, so the index has to fit as well as be whole.
        Json json = minimalJson();
        json["cuts"] = Json::array({cut});
        json["cuts"][0]["sourceIndex"] = index;
        EXPECT_THROW(json.get<SocialVersion>(), DecodingError) << index;
    }
    Json whole = minimalJson();
    whole["cuts"] = Json::array({cut});
    // 3.0 is accepted because it is whole, even though it is written as a floating value.
    whole["cuts"][0]["sourceIndex"] = 3.0;
    EXPECT_EQ(whole.get<SocialVersion>().cuts.at(0).sourceIndex, 3);

    // Not a record at all.
    EXPECT_THROW(Json::array().get<SocialVersion>(), DecodingError);
}

TEST(SocialVersion, StyleDecidesDefaultFontAndTypeSetting) {
    // This per-style default matches the font chosen when decoding a record that has no font.
    EXPECT_EQ(defaultFont(CaptionStyle::block), CaptionFont::condensed);
    // The factor is compared exactly, so it has to be stored as that literal.
    EXPECT_EQ(typeSetting(CaptionStyle::poster).sizeFactor, 1.22);
    EXPECT_TRUE(typeSetting(CaptionStyle::whisper).italic);
    EXPECT_EQ(typeSetting(CaptionStyle::clean), CaptionTypeSettings::clean);
}

} // namespace
} // namespace quillmark
