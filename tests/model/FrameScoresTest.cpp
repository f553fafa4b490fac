/*
 * Checks FrameScores, the per-frame score record: how overall() weighs, clamps and penalises its
 * parts, the black, washed-out and below-quality tests with the warning and reason texts built on
 * them, the expression label taken from smile lift, face quality and tags, rescoring of dark
 * frames, and the JSON form. Most tests build a table of named cases and print the case name on a
 * failure. goodFace() gives a shared baseline, and each case changes only the fields it is about,
 * so a failure points at one rule.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "model/FrameScores.h"

namespace quillmark {
namespace {

// A clear, open-eyed face still with no problems; cases change what they test.
FrameScores goodFace() {
    FrameScores s;
    s.sharpness = 0.5;
    s.exposure = 0.5;
    s.faceQuality = 0.6;
    s.saliency = 0.5;
    s.aesthetic = 0.5;
    s.eyesOpen = 0.9;
    // A mid luma keeps the baseline away from the dark and bright cases, which push it to 0.10,
    // 0.05 or 0.8.
    s.lumaMean = 0.5;
    return s;
}

// Each case builds a FrameScores by hand, and fields it leaves unset keep their defaults. The
// expected values read as sums. In "weighted sum", sharpness 1 and aesthetic 1 add 0.22 and 0.26,
// and a duplicate penalty of 0.5 takes off 0.10.
TEST(FrameScores, OverallWeighsClampsAndPenalisesClosedEyes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        FrameScores scores;
        double expected;
    };
    FrameScores allZero;
    // eyesOpen is zeroed as well, so every field in this case is zero.
    allZero.eyesOpen = 0.0;
    FrameScores high = goodFace();
    // Every weighted part at 1 gives a sum above one, and the test expects it held at exactly 1.0.
    high.sharpness = high.exposure = high.faceQuality = high.saliency = high.motion = high.aesthetic = 1.0;
    high.smileLift = 5.0; // plays no part in the score
    FrameScores weighted;
    weighted.sharpness = 1.0;
    weighted.aesthetic = 1.0;
    weighted.duplicatePenalty = 0.5;
    // eyesShut and eyesJustOpen differ only in eyesOpen, 0.34 against 0.35. With faceQuality 0.55
    // the first loses a further 0.22, so the closed-eye cut-off lies between those two values.
    FrameScores eyesShut = weighted;
    eyesShut.faceQuality = 0.55;
    eyesShut.eyesOpen = 0.34;
    FrameScores eyesJustOpen = eyesShut;
    eyesJustOpen.eyesOpen = 0.35;
    FrameScores notANumber = weighted;
    // One NaN part is expected to make the whole score 0, not just to drop the motion term.
    notANumber.motion = nan;
    FrameScores negative;
    // A transition penalty alone gives a negative sum, which the test expects held at 0.
    negative.transitionPenalty = 1.0;

    for (const Case& c : {
             Case{"all zero", allZero, 0.0},
             Case{"above one", high, 1.0},
             Case{"weighted sum", weighted, 0.22 + 0.26 - 0.10},
             Case{"eyes shut on a clear face", eyesShut, 0.22 + 0.26 - 0.10 + 0.20 * 0.55 - 0.22},
             Case{"eyes just open", eyesJustOpen, 0.22 + 0.26 - 0.10 + 0.20 * 0.55},
             Case{"not a number", notANumber, 0.0},
             Case{"negative", negative, 0.0},
         })
        EXPECT_NEAR(c.scores.overall(), c.expected, 1e-12) << c.name;
}

// Each case states all five results together. Two pairs show that the texts are not fixed to the
// tests. Closed eyes put a frame below quality with no warning, yet they give the reason text
// "Eyes closed" even when a transition sets the warning. A duplicate gives a warning but stays
// above quality. The dark cases show that luma 0.10 counts as black only with low sharpness and
// aesthetic, while 0.05 is black on its own. A transition penalty of 0.7 counts as washed out, but
// 0.55 does not.
TEST(FrameScores, QualityTestsAndTexts) {
    struct Case {
        const char* name;
        FrameScores scores;
        bool black, washed, below;
        std::optional<std::string> warning;
        std::string reason;
    };
    // Copies the baseline and applies one change. The case lambdas use the comma operator to set
    // several fields in one statement.
    auto with = [](auto change) {
        FrameScores s = goodFace();
        change(s);
        return s;
    };
    const std::vector<Case> cases{
        {"dark but sharp", with([](auto& s) { s.lumaMean = 0.10, s.sharpness = 0.25; }), false, false, false,
         std::nullopt, "Selected for strong face and good composition"},
        {"dark and flat", with([](auto& s) { s.lumaMean = 0.10, s.sharpness = 0.1, s.aesthetic = 0.3; }),
         true, false, true, "Black frame", "Black frame"},
        {"very dark", with([](auto& s) { s.lumaMean = 0.05; }), true, false, true, "Black frame",
         "Black frame"},
        {"washed out", with([](auto& s) { s.lumaMean = 0.8, s.exposure = 0.2; }), false, true, true,
         "Washed out or flash frame", "Washed out or flash frame"},
        {"flash", with([](auto& s) { s.transitionPenalty = 0.7; }), false, true, true,
         "Washed out or flash frame", "Washed out or flash frame"},
        {"transition", with([](auto& s) { s.transitionPenalty = 0.55; }), false, false, true,
         "Possible transition frame", "Possible transition frame"},
        {"eyes closed and transition", with([](auto& s) { s.eyesOpen = 0.2, s.transitionPenalty = 0.55; }),
         false, false, true, "Possible transition frame", "Eyes closed"},
        {"eyes closed only", with([](auto& s) { s.eyesOpen = 0.2; }), false, false, true, std::nullopt,
         "Eyes closed"},
        {"duplicate", with([](auto& s) { s.duplicatePenalty = 0.6; }), false, false, false,
         "Similar to a stronger selection", "Similar to a stronger selection"},
        {"no clear face", with([](auto& s) { s.faceQuality = 0.3; }), false, false, false, std::nullopt,
         "Establishing view"},
        {"only the face is strong",
         with([](auto& s) { s.sharpness = s.saliency = s.aesthetic = 0.4, s.faceQuality = 0.55; }), false,
         false, false, std::nullopt, "Selected for strong face"},
        {"exposure 0.67 never listed",
         with([](auto& s) { s.exposure = 0.67, s.faceQuality = 0.55, s.saliency = 0.46, s.aesthetic = 0.3; }),
         false, false, false, std::nullopt, "Selected for strong face and sharp"},
        {"exposure 0.68 listed",
         with([](auto& s) { s.exposure = 0.68, s.faceQuality = 0.55, s.aesthetic = 0.3; }), false, false,
         false, std::nullopt, "Selected for well exposed and strong face"},
        {"ties keep list order",
         with([](auto& s) { s.sharpness = 0.5, s.saliency = 0.7, s.aesthetic = 0.7, s.faceQuality = 0.55; }),
         false, false, false, std::nullopt, "Selected for good composition and cinematic"},
    };
    // Checking all five results for every case shows which texts move when one threshold changes.
    for (const Case& c : cases) {
        EXPECT_EQ(c.scores.isBlackFrame(), c.black) << c.name;
        EXPECT_EQ(c.scores.isWashedOut(), c.washed) << c.name;
        EXPECT_EQ(c.scores.isBelowQuality(), c.below) << c.name;
        EXPECT_EQ(c.scores.warningText(), c.warning) << c.name;
        EXPECT_EQ(c.scores.reasonText(), c.reason) << c.name;
    }
}

TEST(FrameScores, ExpressionLabelFromSmileFaceAndTags) {
    struct Case {
        const char* name;
        std::optional<double> smileLift;
        double faceQuality;
        std::vector<std::string> tags;
        std::optional<std::string> label;
    };
    const std::vector<Case> cases{
        {"big smile", 0.07, 0.0, {}, "Joyful expression"},
        {"smile", 0.06, 0.0, {}, "Smile"},
        {"smile with laughter", 0.06, 0.0, {"Laughing kids"}, "Joyful expression"},
        {"small lift", 0.049, 0.9, {}, std::nullopt},
        {"small lift portrait", 0.01, 0.55, {"Portrait"}, "Portrait"},
        {"small lift portrait, no clear face", 0.01, 0.5, {"portrait"}, std::nullopt},
        {"small lift ignores smile words", 0.01, 0.9, {"smile"}, std::nullopt},
        {"absent, laugh", std::nullopt, 0.6, {"portrait", "LAUGH"}, "Joyful expression"},
        {"absent, smile", std::nullopt, 0.6, {"portrait", "big smile"}, "Smile"},
        {"absent, words are whole", std::nullopt, 0.6, {"smiles", "self-portrait"}, "Portrait"},
        {"absent, no clear face", std::nullopt, 0.5, {"smile"}, std::nullopt},
        {"absent, no words", std::nullopt, 0.9, {"beach"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so only smileLift and faceQuality vary.
        FrameScores s;
        s.smileLift = c.smileLift;
        s.faceQuality = c.faceQuality;
        EXPECT_EQ(s.showsSmile(c.tags), c.label) << c.name;
    }
}

// A word is a whole run of letters. A hyphen, a digit, a space or a broken byte ends it. An
// accented letter or a combining accent continues it, so "portraitée" does not match. Matching
// ignores case, and an empty list or an empty tag finds nothing.
TEST(FrameScores, TagWordsAreWholeRunsOfLetters) {
    struct Case {
        std::vector<std::string> tags;
        bool found;
    };
    for (const Case& c : {
             Case{{"self-portrait"}, true},
             Case{{"Portrait2024"}, true},
             Case{{"PORTRAIT"}, true},
             Case{{"portraits"}, false},
             Case{{"portraitée"}, false},       // an accented letter continues the word
             Case{{"portrait\xCC\x81"}, false}, // so does a combining accent
             Case{{"café portrait"}, true},
             Case{{"\xFF portrait"}, true}, // a broken byte ends a word
             Case{{}, false},
             Case{{"", "sky"}, false},
         })
        EXPECT_EQ(tagsHaveWord(c.tags, ExpressionWords::portrait), c.found)
            << ::testing::PrintToString(c.tags);
}

TEST(FrameScores, SummaryLineJoinsLabelAndWarning) {
    FrameScores s = goodFace();
    // With no label and no warning, the summary is just the reason text.
    EXPECT_EQ(s.summaryLine(), s.reasonText());
    // Going down the lifts, 0.08 and 0.05 still give a label and 0.04 gives none. Together with
    // the 0.049 case above, this puts the smile cut-off between 0.049 and 0.05.
    s.smileLift = 0.08;
    EXPECT_EQ(s.summaryLine(), "Joyful expression");
    s.duplicatePenalty = 0.6;
    // Label and warning are joined with a spaced middle dot. Without a label, the warning stands
    // alone.
    EXPECT_EQ(s.summaryLine(), "Joyful expression · Similar to a stronger selection");
    s.smileLift = 0.05;
    EXPECT_EQ(s.summaryLine(), "Smile · Similar to a stronger selection");
    s.smileLift = 0.04;
    EXPECT_EQ(s.summaryLine(), "Similar to a stronger selection");
}

// rescoringDarkFrame takes new luma, sharpness and aesthetic readings and returns a copy. The
// cases show when each reading is taken.
TEST(FrameScores, RescoringADarkFrame) {
    const double inf = std::numeric_limits<double>::infinity();
    FrameScores dark;
    dark.lumaMean = 0.05;
    dark.sharpness = 0.1;
    dark.aesthetic = 0.2;
    dark.smileLift = 0.03;
    // Sharp enough not to be flat, so this frame is black only because its luma is 0.05.
    FrameScores blackByLuma = dark;
    blackByLuma.sharpness = 0.5;
    FrameScores notBlack = dark;
    notBlack.lumaMean = 0.3;

    struct Case {
        const char* name;
        FrameScores before;
        double luma, sharpness, aesthetic;
        double lumaAfter, sharpnessAfter, aestheticAfter;
    };
    // Each row gives the new readings, then the luma, sharpness and aesthetic expected afterwards.
    // "still black" passes 0.05, 0.9, 0.9 and gets the old 0.05, 0.1, 0.2 back. "dim but sharp
    // now" takes all three new readings. "bright again" takes only the new luma. An infinite
    // reading, or a frame that was not black, leaves everything unchanged.
    for (const Case& c : {
             Case{"bright again keeps measures", dark, 0.3, 0.9, 0.9, 0.3, 0.1, 0.2},
             Case{"dim and still flat", dark, 0.1, 0.1, 0.2, 0.05, 0.1, 0.2},
             Case{"dim but sharp now", dark, 0.1, 0.4, 0.2, 0.1, 0.4, 0.2},
             Case{"still black", dark, 0.05, 0.9, 0.9, 0.05, 0.1, 0.2},
             Case{"not finite", dark, 0.3, inf, 0.5, 0.05, 0.1, 0.2},
             Case{"black only by luma keeps old measures", blackByLuma, 0.1, 0.0, 0.0, 0.1, 0.5, 0.2},
             Case{"not a black frame", notBlack, 0.9, 0.9, 0.9, 0.3, 0.1, 0.2},
         }) {
        const FrameScores after = c.before.rescoringDarkFrame(c.luma, c.sharpness, c.aesthetic);
        // Starting from the old record means any other field that changed also fails the equality
        // check.
        FrameScores expected = c.before;
        expected.lumaMean = c.lumaAfter;
        expected.sharpness = c.sharpnessAfter;
        expected.aesthetic = c.aestheticAfter;
        EXPECT_EQ(after, expected) << c.name;
    }
}

// An absent smileLift is left out, which leaves ten keys, and both forms read back equal.
TEST(FrameScores, JsonFormTakesFallbacksAndLeavesOutAbsentSmile) {
    FrameScores s = goodFace();
    Json json = s;
    EXPECT_FALSE(json.contains("smileLift"));
    EXPECT_EQ(json.size(), 10u);
    EXPECT_EQ(json.get<FrameScores>(), s);

    s.smileLift = 0.06;
    json = s;
    EXPECT_EQ(json["smileLift"], 0.06);
    EXPECT_EQ(json.get<FrameScores>(), s);

    // These three keys may be missing. eyesOpen then reads as 1.0, lumaMean as 0.48, and smileLift
    // stays absent.
    json.erase("eyesOpen");
    json.erase("lumaMean");
    json.erase("smileLift");
    const auto read = json.get<FrameScores>();
    EXPECT_EQ(read.eyesOpen, 1.0);
    EXPECT_EQ(read.lumaMean, 0.48);
    EXPECT_FALSE(read.smileLift);

    // Each of the other eight keys is required and must be a number. Removing it, or replacing it
    // with a string, throws DecodingError.
    for (const char* key : {"sharpness", "exposure", "faceQuality", "saliency", "motion", "aesthetic",
                            "duplicatePenalty", "transitionPenalty"}) {
        // A fresh encoding for each key, so exactly one key is broken at a time.
        Json missing = Json(s);
        missing.erase(key);
        EXPECT_THROW(missing.get<FrameScores>(), DecodingError) << key;
        Json wrongType = Json(s);
        wrongType[key] = "high";
        EXPECT_THROW(wrongType.get<FrameScores>(), DecodingError) << key;
    }
}

} // namespace
} // namespace quillmark
