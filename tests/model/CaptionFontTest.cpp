/*
 * Checks the caption font enumeration: the order of its cases with their display labels, its JSON
 * encoding to and from raw strings, the font request built from a size and a type setting, and
 * that every font has a non-empty face list whose first face no other font shares.
 */
#include <gtest/gtest.h>

#include "model/CaptionFont.h"

namespace quillmark {
namespace {

TEST(CaptionFont, RawValuesOrderAndTypeLabels) {
    std::vector<std::string> labels;
    // The expected vector fixes the order in which allCases yields the fonts as well as each
    // label, so adding or moving a case changes it.
    for (auto font : allCases<CaptionFont>())
        labels.push_back(typeLabel(font));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Grotesk type", "Avenir type", "Futura type", "Condensed type",
                                        "Didot type", "New York type", "Editorial type", "Rounded type"}));

    // serif encodes as its family name, New York, not as its case name.
    EXPECT_EQ(Json(CaptionFont::serif), "New York");
    EXPECT_EQ(Json("New York").get<CaptionFont>(), CaptionFont::serif);
    // Decoding matches the raw string exactly, so a case name, a different letter case, a trailing
    // blank and an unknown family all throw DecodingError.
    for (const char* text : {"serif", "new york", "New York ", "Helvetica"})
        EXPECT_THROW(Json(text).get<CaptionFont>(), DecodingError) << text;
    // A JSON value that is not a string is rejected the same way.
    EXPECT_THROW(Json(3).get<CaptionFont>(), DecodingError);
}

TEST(CaptionFont, StyleScalesSizeAndNamesFallbackWeightAndSlant) {
    struct Case {
        const char* name;
        CaptionFont font;
        CaptionTypeSetting setting;
        double size;
        double pointSize;
        FontWeight weight;
        bool italic;
    };
    // The expected sizes show the scale each setting applies: block turns 50 into 46 (0.92),
    // karaoke 50 into 54 (1.08), poster 40 into 48.8 (1.22) and whisper 50 into 41 (0.82), while
    // clean leaves 40 as 40 for any font.
    for (const Case& c : {
             Case{"clean keeps the size", CaptionFont::grotesk, CaptionTypeSettings::clean, 40, 40,
                  FontWeight::semibold, false},
             Case{"clean is the same for every font", CaptionFont::didot, CaptionTypeSettings::clean, 40, 40,
                  FontWeight::semibold, false},
             Case{"block", CaptionFont::avenir, CaptionTypeSettings::block, 50, 46, FontWeight::bold, false},
             Case{"karaoke", CaptionFont::futura, CaptionTypeSettings::karaoke, 50, 54, FontWeight::heavy,
                  false},
             Case{"poster", CaptionFont::serif, CaptionTypeSettings::poster, 40, 48.8, FontWeight::black,
                  false},
             Case{"whisper", CaptionFont::editorial, CaptionTypeSettings::whisper, 50, 41,
                  FontWeight::regular, true},
         }) {
        const FontRequest request = fontRequest(c.font, c.size, c.setting);
        EXPECT_NEAR(request.pointSize, c.pointSize, 1e-9) << c.name;
        EXPECT_EQ(request.fallbackWeight, c.weight) << c.name;
        EXPECT_EQ(request.italic, c.italic) << c.name;
        // The request carries the font's whole face list unchanged, so the setting changes only
        // size, fallback weight and slant.
        EXPECT_EQ(request.faces, faceChoices(c.font)) << c.name;
    }
}

TEST(CaptionFont, EveryFontHasItsOwnFirstChoice) {
    std::vector<FontFaceName> firsts;
    for (auto font : allCases<CaptionFont>()) {
        ASSERT_FALSE(faceChoices(font).empty()) << rawValue(font);
        // Each first face is compared with the first face of every earlier font, so every pair of
        // fonts is covered.
        for (const auto& earlier : firsts)
            EXPECT_NE(faceChoices(font).front(), earlier) << rawValue(font);
        firsts.push_back(faceChoices(font).front());
    }
}

} // namespace
} // namespace quillmark
