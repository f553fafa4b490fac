/*
 * Tests lookUpFont, which turns a FontRequest's ordered face list, size, weight and italic flag
 * into a QFont. It takes the first installed face, falls back to the system font with a mapped
 * weight, picks a slanted face for italics, and keeps a default size for bad sizes. familyOf lets
 * the checks ignore a foundry suffix.
 */
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "model/CaptionFont.h"
#include "platform/draw/CaptionFontLookup.h"

namespace quillmark {
namespace {

// The font configuration may tell apart copies of a family by foundry,
// as in "Nimbus Sans [urw]".
QString familyOf(const QFont& font) {
    // "Nimbus Sans [urw]" becomes "Nimbus Sans", and a name without " [" is returned whole.
    QString family = QFontInfo(font).family();
    const auto bracket = family.indexOf(" [");
    return bracket < 0 ? family : family.left(bracket);
}

// Italic and oblique styles both count as slanted.
bool slanted(const QFont& font) {
    return QFontInfo(font).style() != QFont::StyleNormal;
}

// These faces come from the packages the set-up installs.
TEST(CaptionFontLookup, EveryCaptionFontGetsItsFirstChoiceAtTheScaledSize) {
    // Every caption font's first face must be installed, or the loop stops with a hint to run the
    // set-up script.
    for (auto captionFont : allCases<CaptionFont>()) {
        const FontFaceName& first = faceChoices(captionFont).front();
        ASSERT_TRUE(isFontFaceInstalled(first))
            << first.family << " " << first.style << " is missing; run scripts/setup.sh";
        // A size of 40 under poster settings comes back as 48.8 points for every caption font.
        const QFont font = lookUpFont(fontRequest(captionFont, 40, CaptionTypeSettings::poster));
        EXPECT_EQ(familyOf(font).toStdString(), first.family) << rawValue(captionFont);
        EXPECT_EQ(QFontInfo(font).styleName().toStdString(), first.style) << rawValue(captionFont);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 48.8) << rawValue(captionFont);
    }
}

TEST(CaptionFontLookup, SkipsFacesThatAreNotInstalled) {
    // The first face's family does not exist, and the second face is not installed, so the third
    // is the first that can be used.
    const FontRequest request{{{"No Such Family", "Bold"}, {"Nimbus Sans", "Heavy"}, {"P052", "Bold"}},
                              20,
                              FontWeight::regular,
                              false};
    EXPECT_FALSE(isFontFaceInstalled(request.faces[0]));
    EXPECT_FALSE(isFontFaceInstalled(request.faces[1]));
    const QFont font = lookUpFont(request);
    EXPECT_EQ(familyOf(font), "P052");
    EXPECT_EQ(QFontInfo(font).styleName(), "Bold");
}

TEST(CaptionFontLookup, FallsBackToTheSystemFontWithTheStyleWeight) {
    const QString systemFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    struct Case {
        FontWeight weight;
        QFont::Weight qtWeight;
    };
    // Maps each FontWeight to the Qt weight the fallback font must carry.
    for (const Case& c : {Case{FontWeight::regular, QFont::Normal},
                          Case{FontWeight::semibold, QFont::DemiBold}, Case{FontWeight::bold, QFont::Bold},
                          Case{FontWeight::heavy, QFont::ExtraBold}, Case{FontWeight::black, QFont::Black}}) {
        const QFont font = lookUpFont(FontRequest{{{"No Such Family", "Bold"}}, 48.8, c.weight, false});
        EXPECT_EQ(font.family(), systemFamily);
        EXPECT_EQ(font.weight(), c.qtWeight);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 48.8);
        EXPECT_FALSE(font.italic());
    }
    // Even an empty face list yields a font, and the italic flag still applies to it.
    const QFont whisper = lookUpFont(FontRequest{{}, 10, FontWeight::regular, true});
    EXPECT_TRUE(whisper.italic());
}

TEST(CaptionFontLookup, ItalicTakesTheSlantedFaceOfTheSameFamilyWhenThereIsOne) {
    struct Case {
        FontFaceName face;
        QString style; // the face that is used
    };
    // Expects the family to be kept in each case while the style moves to its slanted form. "12
    // Italic" is already slanted, and Quicksand has no italic, so both keep their style.
    for (const Case& c : {
             Case{{"Nimbus Sans", "Bold"}, "Bold Italic"}, Case{{"Lato", "Heavy"}, "Heavy Italic"},
             Case{{"Nimbus Sans Narrow", "Bold"}, "Bold Oblique"},
             Case{{"EB Garamond", "12 Italic"}, "12 Italic"}, // already italic
             Case{{"Quicksand", "Bold"}, "Bold"},             // has no italic: unchanged
         }) {
        ASSERT_TRUE(isFontFaceInstalled(c.face)) << c.face.family;
        const QFont font = lookUpFont(FontRequest{{c.face}, 30, FontWeight::regular, true});
        EXPECT_EQ(familyOf(font).toStdString(), c.face.family);
        EXPECT_EQ(QFontInfo(font).styleName(), c.style) << c.face.family;
        // Only the Quicksand case, whose expected style is plain "Bold", should not be slanted.
        EXPECT_EQ(slanted(font), c.style != "Bold") << c.face.family;
    }
}

TEST(CaptionFontLookup, KeepsTheDefaultSizeForASizeThatIsNotPositive) {
    // The size the database gives P052 Bold when asked at 12 points is what a bad size should
    // leave in place.
    const double defaultSize = QFontDatabase::font("P052", "Bold", 12).pointSizeF();
    // Zero, negative and NaN sizes all keep that default size and the requested family.
    for (double size : {0.0, -4.0, std::numeric_limits<double>::quiet_NaN()}) {
        const QFont font = lookUpFont(FontRequest{{{"P052", "Bold"}}, size, FontWeight::bold, false});
        EXPECT_DOUBLE_EQ(font.pointSizeF(), defaultSize) << size;
        EXPECT_EQ(familyOf(font), "P052");
    }
}

} // namespace
} // namespace quillmark
