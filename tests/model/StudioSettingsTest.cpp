/*
 * Checks the settings models: the names and lenient JSON decoding of StillUpscale, the export note
 * texts, and ExportOptions defaults, encoding, clamping and folder-name cleaning. It also covers
 * LibraryLocations folder names with their optional grants, and StudioProfile's required fields.
 * Every read goes through parseJson(...).get<T>(), and an unreadable record surfaces as
 * DecodingError. The tests share no state.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/StillUpscale.h"
#include "model/StudioProfile.h"
#include "platform/foundation/JsonCoding.h"

namespace quillmark {
namespace {

// Throws DecodingError like the library call it wraps, which the failure tests depend on.
ExportOptions readOptions(const char* text) {
    return parseJson(text).get<ExportOptions>();
}

TEST(StillUpscale, TitlesSettingNamesAndStoredNames) {
    struct Case {
        StillUpscale engine;
        const char* raw;
        const char* menu;
        const char* picker;
        const char* setting;
        int scale;
    };
    const Case cases[] = {
        {StillUpscale::original, "Original", "Original", "Original \u00B7 No resize", "original", 1},
        {StillUpscale::lanczos, "Lanczos", "Fast 2\u00D7", "Fast 2\u00D7", "lanczos", 2},
        {StillUpscale::metalFX, "MetalFX", "Studio 2\u00D7", "Studio 2\u00D7", "metalfx", 2},
        {StillUpscale::realESRGAN, "Real-ESRGAN", "Print 2\u00D7", "Print 2\u00D7", "realesrgan", 2},
    };
    // Fails as soon as an engine is added without a row here, so every case keeps its titles,
    // setting name and scale under test.
    ASSERT_EQ(allCases<StillUpscale>().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(rawValue(c.engine), c.raw);
        EXPECT_EQ(menuTitle(c.engine), c.menu);
        EXPECT_EQ(pickerTitle(c.engine), c.picker);
        EXPECT_EQ(settingName(c.engine), c.setting);
        EXPECT_EQ(stillUpscaleFromSettingName(c.setting), c.engine);
        EXPECT_EQ(upscaleScale(c.engine), c.scale);
        EXPECT_EQ(Json(c.engine), Json(c.raw));
    }
    // Setting-name lookup is exact and case-sensitive: raw values, mixed case and the empty string
    // all give nullopt.
    EXPECT_EQ(stillUpscaleFromSettingName("MetalFX"), std::nullopt);
    EXPECT_EQ(stillUpscaleFromSettingName("metalFX"), std::nullopt);
    EXPECT_EQ(stillUpscaleFromSettingName(""), std::nullopt);

    struct Stored {
        const char* text;
        StillUpscale engine;
    };
    // JSON decoding accepts older stored titles as well as current menu titles. Any other string,
    // including the setting name "metalfx", falls back to original instead of failing.
    const Stored stored[] = {
        {"Source", StillUpscale::original},           {"2\u00D7 local", StillUpscale::lanczos},
        {"Fast 2\u00D7", StillUpscale::lanczos},      {"Studio 2\u00D7", StillUpscale::metalFX},
        {"Master 2\u00D7", StillUpscale::realESRGAN}, {"Print 2\u00D7", StillUpscale::realESRGAN},
        {"metalfx", StillUpscale::original},          {"Turbo 4\u00D7", StillUpscale::original},
    };
    for (const Stored& s : stored)
        EXPECT_EQ(Json(s.text).get<StillUpscale>(), s.engine) << s.text;
    // Only the type is enforced: a JSON number throws, while an unknown string falls back.
    EXPECT_THROW(Json(2).get<StillUpscale>(), DecodingError);

    // StillFormat raw values are upper case ("JPEG", "PNG"), which the stored-options tests rely
    // on.
    EXPECT_EQ(rawValue(StillFormat::jpeg), "JPEG");
    EXPECT_EQ(fromRawValue<StillFormat>("PNG"), StillFormat::png);
}

TEST(StillUpscale, Notes) {
    EXPECT_EQ(creativeUpscaleNote("SeedVR2", "direct"),
              "Quillmark will use SeedVR2 with mflux-upscale-seedvr2. The face can still change.");
    // Only the exact lowercase "appstore" switches to the key-based text. "AppStore" falls through
    // to the local-model text.
    EXPECT_EQ(creativeUpscaleNote("SeedVR2", "appstore"),
              "The local model runs in the Direct app. Creative upscale here uses your OpenAI key.");
    EXPECT_EQ(creativeUpscaleNote("SeedVR2", "AppStore"),
              "Quillmark will use SeedVR2 with mflux-upscale-seedvr2. The face can still change.");
    // Sizes are joined with the multiplication sign U+00D7, not the letter x.
    EXPECT_EQ(creativeUpscaleSizeNote(3840, 2160),
              "Export creative upscale saves this picture, 3840\u00D72160.");
    EXPECT_EQ(exportSizeNote(menuTitle(StillUpscale::metalFX), 7680, 4320),
              "Export Studio 2\u00D7 writes 7680\u00D74320.");
}

TEST(ExportOptions, FreshAndEmptyStoredOptions) {
    const ExportOptions fresh;
    // A fresh value starts with the release social formats, but decoding "{}" leaves the list
    // empty. The last check proves that this is the only difference between the two.
    EXPECT_EQ(fresh.socialFormats, releaseSocialFormats());
    EXPECT_EQ(fresh.packFolderName, "");

    const ExportOptions empty = readOptions("{}");
    // The values a decoded "{}" receives for every missing key.
    EXPECT_EQ(empty.stillFormat, StillFormat::jpeg);
    EXPECT_TRUE(empty.includeGIF);
    EXPECT_TRUE(empty.includeMP4);
    EXPECT_FALSE(empty.includeSquareCrop);
    EXPECT_FALSE(empty.includePortraitCrop);
    EXPECT_TRUE(empty.socialFormats.empty());
    EXPECT_TRUE(empty.includeContactSheet);
    EXPECT_TRUE(empty.includeTranscript);
    EXPECT_EQ(empty.stillUpscale, StillUpscale::original);
    EXPECT_EQ(empty.upscaleIntensity, 1.0);
    EXPECT_FALSE(empty.includeProofs);
    EXPECT_TRUE(empty.includePrint);
    EXPECT_EQ(empty.watermarkText, "PROOF");
    EXPECT_EQ(empty.watermarkOpacity, 0.34);

    ExportOptions onlyFormatsDiffer = fresh;
    onlyFormatsDiffer.socialFormats.clear();
    EXPECT_EQ(empty, onlyFormatsDiffer);
}

TEST(ExportOptions, RoundTripWritesAllFourteenKeysAndNeverTheFolderName) {
    ExportOptions options;
    options.stillFormat = StillFormat::png;
    options.includeGIF = false;
    options.socialFormats = {SocialFormat::tiktok, SocialFormat::ogCard};
    options.stillUpscale = StillUpscale::realESRGAN;
    options.upscaleIntensity = 0.25;
    options.watermarkText = "";
    options.watermarkOpacity = 0.5;
    options.packFolderName = "Typed Name";

    const Json json = options;
    // There are fourteen keys because packFolderName is never encoded, so the typed name is lost
    // on a round trip. Social formats and the upscale engine are written by their display titles.
    EXPECT_EQ(json.size(), 14u);
    EXPECT_FALSE(json.contains("packFolderName"));
    EXPECT_EQ(json["socialFormats"], Json::parse(R"(["TikTok / Reels / Shorts", "Link Card"])"));
    EXPECT_EQ(json["stillUpscale"], "Real-ESRGAN");
    EXPECT_EQ(json["stillFormat"], "PNG");

    ExportOptions expected = options;
    expected.packFolderName.clear();
    EXPECT_EQ(json.get<ExportOptions>(), expected);
}

TEST(ExportOptions, ReadingClampsAndMapsValues) {
    struct Case {
        const char* json;
        double intensity, opacity;
        StillUpscale engine;
    };
    // On read, intensity is clamped to 0…1 and opacity to 0.08…0.7. A missing opacity defaults to
    // 0.34 and a missing intensity to 1.0. The older title "Master 2×" maps to realESRGAN, and an
    // unknown name maps to original.
    const Case cases[] = {
        {R"({"watermarkOpacity": 0.01, "upscaleIntensity": -1})", 0.0, 0.08, StillUpscale::original},
        {R"({"watermarkOpacity": 0.9, "upscaleIntensity": 3})", 1.0, 0.7, StillUpscale::original},
        {R"({"watermarkOpacity": 0.5, "upscaleIntensity": 0.5, "stillUpscale": "Master 2\u00D7"})", 0.5, 0.5,
         StillUpscale::realESRGAN},
        {R"({"watermarkOpacity": 1, "stillUpscale": "2\u00D7 local"})", 1.0, 0.7, StillUpscale::lanczos},
        {R"({"stillUpscale": "Hyper"})", 1.0, 0.34, StillUpscale::original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const ExportOptions read = readOptions(c.json);
        EXPECT_EQ(read.upscaleIntensity, c.intensity);
        EXPECT_EQ(read.watermarkOpacity, c.opacity);
        EXPECT_EQ(read.stillUpscale, c.engine);
    }
}

TEST(ExportOptions, UnreadableValuesFailTheRecord) {
    // Unlike unknown stillUpscale strings, a wrong JSON type or an unknown stillFormat or social
    // format fails the whole record. stillFormat matching is case-sensitive ("jpeg" is rejected),
    // and a top-level array is not a record.
    for (const char* text : {
             R"({"stillUpscale": 3})",
             R"({"stillFormat": "TIFF"})",
             R"({"stillFormat": "jpeg"})",
             R"({"socialFormats": ["ig-feed"]})",
             R"({"socialFormats": "IG Feed"})",
             R"({"includeGIF": "yes"})",
             R"({"upscaleIntensity": "full"})",
             R"({"watermarkText": 5})",
             R"([])",
         }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(readOptions(text), DecodingError);
    }
}

TEST(ExportOptions, OlderCropSwitchesAndResolvedFormats) {
    const std::vector<SocialFormat> olderFour{SocialFormat::igFeed, SocialFormat::spotifyCover,
                                              SocialFormat::igPortrait, SocialFormat::igStory};
    // With no socialFormats key, the older square and portrait switches expand to the four formats
    // they used to produce.
    const ExportOptions both = readOptions(R"({"includeSquareCrop": true, "includePortraitCrop": true})");
    EXPECT_EQ(both.socialFormats, olderFour);

    // An explicitly stored empty list stays empty on the value, but resolvedSocialFormats still
    // falls back to what the crop switches imply.
    const ExportOptions storedEmpty =
        readOptions(R"({"includeSquareCrop": true, "includePortraitCrop": true, "socialFormats": []})");
    EXPECT_TRUE(storedEmpty.socialFormats.empty());
    EXPECT_EQ(storedEmpty.resolvedSocialFormats(), olderFour);
    EXPECT_EQ(storedEmpty.verticalSocialFormats(), std::vector<SocialFormat>{SocialFormat::igStory});

    const ExportOptions portraitOnly = readOptions(R"({"includePortraitCrop": true})");
    EXPECT_EQ(portraitOnly.socialFormats,
              (std::vector<SocialFormat>{SocialFormat::igPortrait, SocialFormat::igStory}));

    // Once formats are chosen, the crop switch is ignored. Only vertical formats pass the vertical
    // filter (xPost is dropped), and socialClipKinds keeps the chosen order.
    ExportOptions chosen;
    chosen.includeSquareCrop = true;
    chosen.socialFormats = {SocialFormat::spotifyCanvas, SocialFormat::xPost, SocialFormat::tiktok};
    EXPECT_EQ(chosen.resolvedSocialFormats(), chosen.socialFormats);
    EXPECT_EQ(chosen.verticalSocialFormats(),
              (std::vector<SocialFormat>{SocialFormat::spotifyCanvas, SocialFormat::tiktok}));
    EXPECT_EQ(chosen.socialClipKinds(),
              (std::vector<ClipExportKind>{ClipExportKind::social(SocialFormat::spotifyCanvas),
                                           ClipExportKind::social(SocialFormat::xPost),
                                           ClipExportKind::social(SocialFormat::tiktok)}));

    // The list is cleared because a fresh value starts with the release formats. With both crop
    // switches false by default, nothing resolves.
    ExportOptions none;
    none.socialFormats.clear();
    EXPECT_TRUE(none.resolvedSocialFormats().empty());
    EXPECT_TRUE(none.socialClipKinds().empty());
}

TEST(ExportOptions, UpscaleButtonTitle) {
    struct Case {
        StillUpscale engine;
        double intensity;
        const char* expected;
    };
    // original shows no percentage. The others show the intensity clamped to 0…1 as a whole
    // percent: 0.125 gives 13, 7 gives 100, -0.2 gives 0 and NaN gives 0.
    const Case cases[] = {
        {StillUpscale::original, 0.5, "Export at Original"},
        {StillUpscale::metalFX, 0.125, "Export at Studio 2\u00D7 \u00B7 13%"},
        {StillUpscale::lanczos, 1.0, "Export at Fast 2\u00D7 \u00B7 100%"},
        {StillUpscale::realESRGAN, 7.0, "Export at Print 2\u00D7 \u00B7 100%"},
        {StillUpscale::realESRGAN, -0.2, "Export at Print 2\u00D7 \u00B7 0%"},
        {StillUpscale::lanczos, std::nan(""), "Export at Fast 2\u00D7 \u00B7 0%"},
    };
    for (const Case& c : cases) {
        ExportOptions options;
        options.stillUpscale = c.engine;
        options.upscaleIntensity = c.intensity;
        EXPECT_EQ(options.upscaleButtonTitle(), c.expected);
    }
}

// Encoding clamps as well: NaN intensity is written as 0, +∞ opacity as the 0.7 maximum and −∞
// opacity as the 0.08 minimum, so the pretty printer only ever sees finite numbers.
TEST(ExportOptions, StrayRealsAreSavedFiniteAndInRange) {
    ExportOptions options;
    options.upscaleIntensity = std::numeric_limits<double>::quiet_NaN();
    options.watermarkOpacity = std::numeric_limits<double>::infinity();
    const std::string text = encodePretty(Json(options)); // would throw on a non-finite value
    const ExportOptions read = parseJson(text).get<ExportOptions>();
    EXPECT_EQ(read.upscaleIntensity, 0.0);
    EXPECT_EQ(read.watermarkOpacity, 0.7);

    options.watermarkOpacity = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(Json(options)["watermarkOpacity"], 0.08);
}

TEST(ExportOptions, PackFolderTitleCleansTypedNames) {
    struct Case {
        std::string typed, projectTitle, expected;
    };
    const std::string longName(250, 'a');
    // Slashes, colons and other reserved or control characters become '-', and runs of them
    // collapse ("a?*b" → "a-b"). Leading and trailing dots, dashes and spaces are trimmed. An
    // empty result falls back to the project title, then to "Quillmark Exports". The last case
    // cuts 203 characters to 200, leaving a trailing dot that is then trimmed.
    const Case cases[] = {
        {"  a/b:c  ", "", "a-b-c"},
        {"//a", "", "a"},
        {"a//", "", "a"},
        {"a?*b", "", "a-b"},
        {"...", "Nova Lake", "Nova Lake"},
        {". -x- .", "", "x"},
        {"", "Tour: Live / 2025", "Tour- Live - 2025"},
        {"\n", "  ", "Quillmark Exports"},
        {"||", "", "Quillmark Exports"},
        {"..", "..", "Quillmark Exports"},
        {"Line\nbreak\ttab", "", "Line-break-tab"},
        {"../../etc", "", "etc"},
        {longName, "", std::string(200, 'a')},
        {std::string(199, 'a') + "." + "bbb", "", std::string(199, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ExportOptions options;
        options.packFolderName = c.typed;
        EXPECT_EQ(options.packFolderTitle(c.projectTitle), c.expected);
        EXPECT_EQ(options.packFolderName, c.typed); // the stored text stays as typed
    }
}

TEST(ExportOptions, PackFolderTitleIsAlwaysOneUsableFolderName) {
    // Two hundred characters of a script written with several bytes each are
    // longer than a folder name may be; the name is cut at a character boundary.
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "\u6771"; // three bytes in UTF-8
    ExportOptions options;
    options.packFolderName = wide;
    // 200 three-byte characters are 600 bytes. The title is at most 255 bytes, a multiple of 3,
    // and a prefix of the input, so no character is split.
    const std::string title = options.packFolderTitle("");
    EXPECT_LE(title.size(), 255u);
    EXPECT_EQ(title.size() % 3, 0u);
    EXPECT_EQ(title, wide.substr(0, title.size()));

    // Combining marks count with their letter toward the 200 characters.
    std::string accented;
    for (int i = 0; i < 201; ++i)
        accented += "e\u0301";
    // Each "e" plus U+0301 is 3 bytes, so 201 pairs are 603 bytes. The expected length is 255
    // bytes, 85 whole pairs, which shows a mark is never separated from its letter.
    EXPECT_EQ(ExportFolderReveal::sanitizeFolderName(accented).size(), 255u - 255u % 3);

    EXPECT_EQ(ExportFolderReveal::sanitizeFolderName("a\u0378b"), "a-b"); // unassigned code point
    // The control bytes 0x01 and 0x7F and the next-line character U+0085 are replaced. Leading
    // replacements are trimmed, leaving "a-b".
    EXPECT_EQ(ExportFolderReveal::sanitizeFolderName("\x01\x7F"
                                                     "a\u0085b"),
              "a-b");
    EXPECT_EQ(ExportFolderReveal::folderName("", ""), "Quillmark Exports");
}

TEST(LibraryLocations, FreshValuesAndFolderNames) {
    const LibraryLocations fresh;
    const std::vector<std::string> names{"01_Hero_Selects", "02_Social_Library", "03_Motion", "04_Delivery",
                                         "05_Verticals",    "06_Stems",          "07_Proofs", "08_Print"};
    // Each PackFolder case maps in declaration order to its numbered default name. Decoding "{}"
    // gives back exactly a fresh value.
    const auto folders = allCases<PackFolder>();
    ASSERT_EQ(folders.size(), names.size());
    for (std::size_t i = 0; i < folders.size(); ++i)
        EXPECT_EQ(fresh.folderName(folders[i]), names[i]);
    EXPECT_FALSE(fresh.cacheBookmark);
    EXPECT_EQ(parseJson("{}").get<LibraryLocations>(), fresh);

    LibraryLocations custom;
    custom.verticalsFolder = "Vertical Cuts";
    EXPECT_EQ(custom.folderName(PackFolder::verticals), "Vertical Cuts");
}

TEST(LibraryLocations, JsonWritesGrantsOnlyWhenPresentAndKeepsEmptyNames) {
    // Absent grants are left out of the JSON, and present grant bytes are written as a base64
    // string, giving 12 keys here. An empty folder name is stored and read back as empty rather
    // than replaced by its default.
    LibraryLocations locations;
    locations.exportBookmark = std::vector<std::uint8_t>{1, 2, 3};
    locations.exportDisplayName = "Exports";
    locations.heroFolder = "";
    locations.creativeModelDisplayName = "SeedVR2";

    const Json json = locations;
    EXPECT_FALSE(json.contains("cacheBookmark"));
    EXPECT_FALSE(json.contains("creativeModelBookmark"));
    EXPECT_EQ(json["exportBookmark"], "AQID");
    EXPECT_EQ(json.size(), 12u);
    EXPECT_EQ(json.get<LibraryLocations>(), locations);

    // Keys missing from the record take their defaults, as stillsFolder shows.
    const auto read =
        parseJson(R"({"heroFolder": "", "printFolder": "Print Sheets"})").get<LibraryLocations>();
    EXPECT_EQ(read.heroFolder, "");
    EXPECT_EQ(read.printFolder, "Print Sheets");
    EXPECT_EQ(read.stillsFolder, "02_Social_Library");

    // A wrong JSON type for any folder name, grant or display name fails the whole record.
    for (const char* text :
         {R"({"heroFolder": 1})", R"({"cacheBookmark": 5})", R"({"cacheDisplayName": false})"})
        EXPECT_THROW(parseJson(text).get<LibraryLocations>(), DecodingError) << text;
}

TEST(StudioProfile, RequiredStringsAndOptionalLogo) {
    const StudioProfile fresh;
    EXPECT_EQ(fresh.name, "My Studio");
    EXPECT_EQ(fresh.accentHex, "#58A6FF");
    EXPECT_EQ(fresh.email, "");
    EXPECT_FALSE(fresh.logoBookmark);

    StudioProfile profile;
    profile.website = "example.com";
    const Json withoutLogo = profile;
    EXPECT_FALSE(withoutLogo.contains("logoBookmark"));
    EXPECT_EQ(withoutLogo.get<StudioProfile>(), profile);
    profile.logoBookmark = std::vector<std::uint8_t>{0xFF};
    EXPECT_EQ(Json(profile).get<StudioProfile>(), profile);

    // Strings are not validated: an empty name, an unparseable email and a non-hex accent are all
    // accepted.
    const auto unchecked =
        parseJson(R"({"name": "", "email": "not an address", "website": "", "accentHex": "red"})")
            .get<StudioProfile>();
    EXPECT_EQ(unchecked.accentHex, "red");

    // website is required even though it may be empty, accentHex must be a string, and a logo
    // grant that is present must decode as bytes.
    for (const char* text : {
             R"({"name": "S", "email": "", "accentHex": "#000000"})",
             R"({"name": "S", "email": "", "website": "", "accentHex": 1})",
             R"({"name": "S", "email": "", "website": "", "accentHex": "#000000", "logoBookmark": 2})",
         })
        EXPECT_THROW(parseJson(text).get<StudioProfile>(), DecodingError) << text;
}

} // namespace
} // namespace quillmark
