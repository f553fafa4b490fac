// The clip card's and the clip inspector's texts, limits and keys.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/TranscriptBuilders.h"
#include "ui/player/ClipCardMenu.h"
#include "ui/player/ClipCardTexts.h"
#include "ui/player/ClipInspectorKeys.h"

namespace quillmark {
namespace {

// 0.876 gives 87 and -0.019 gives -1, so the hundredths are truncated toward zero rather than
// rounded or floored. NaN, both infinities and 1e300 all read 0, while 9.2e16, whose hundredths
// (9.2e18) still fit a signed 64-bit integer, prints in full.
TEST(ClipCardTexts, ScoreIsTheWholeHundredthsCutTowardZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double score;
        const char* text;
    } cases[] = {
        {0.876, "Score 87"},  {0.0, "Score 0"},   {1.0, "Score 100"},
        {-0.019, "Score -1"}, {nan, "Score 0"},   {inf, "Score 0"},
        {-inf, "Score 0"},    {1e300, "Score 0"}, {9.2e16, "Score 9200000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clipScoreText(c.score), c.text) << c.score;
}

// One fraction digit, rounded: 7.26 reads 7.3. The German locale gives a decimal comma, and NaN
// reads as 0.0s.
TEST(ClipCardTexts, DurationHasOneFractionDigitInTheLocale) {
    EXPECT_EQ(clipDurationText(4, QLocale::c()), "4.0s");
    EXPECT_EQ(clipDurationText(7.26, QLocale::c()), "7.3s");
    EXPECT_EQ(clipDurationText(2.5, QLocale(QLocale::German)), "2,5s");
    EXPECT_EQ(clipDurationText(std::nan(""), QLocale::c()), "0.0s");
}

TEST(ClipCardTexts, LengthStepsAreHeldToThePresetsLongestClip) {
    QuillmarkProject wedding;
    wedding.preset = PackPreset::wedding;
    QuillmarkProject press;
    press.preset = PackPreset::press;
    // The wedding preset allows clips up to 15 s and press up to 8 s; with no project the limit is
    // also 8.
    EXPECT_EQ(maxClipDuration(&wedding), 15);
    EXPECT_EQ(maxClipDuration(&press), 8);
    EXPECT_EQ(maxClipDuration(nullptr), 8);

    // Steps are 0.25 s: 4 goes to 4.25 or 3.75. 0.5 stepped down stays at 0.5, and a value at the
    // maximum stays there. 12 with a maximum of 8 lands on 8 in either direction, 14.9 stepped up
    // is capped at 15, and NaN stepped up gives 0.75.
    const struct {
        double current;
        int direction;
        double max;
        double next;
    } steps[] = {
        {4, +1, 8, 4.25}, {4, -1, 8, 3.75}, {0.5, -1, 8, 0.5},  {8, +1, 8, 8},
        {12, -1, 8, 8},   {12, +1, 8, 8},   {14.9, +1, 15, 15}, {std::nan(""), +1, 8, 0.75},
    };
    for (const auto& s : steps)
        EXPECT_EQ(steppedClipDuration(s.current, s.direction, s.max), s.next)
            << s.current << " " << s.direction;
}

TEST(ClipCardTexts, PeopleWithoutANameAreLeftOut) {
    QuillmarkProject project;
    NamedPerson ana;
    ana.name = "Ana";
    project.people = {ana};
    // The random id matches no named person, so it is dropped, and a null project yields no names
    // at all.
    const Uuid stranger = Uuid::random();
    EXPECT_EQ(clipPersonNames(&project, {stranger, ana.id}), std::vector<std::string>{"Ana"});
    EXPECT_TRUE(clipPersonNames(nullptr, {ana.id}).empty());
}

TEST(ClipCardTexts, TheInspectorCaptionFallsBackToTheCleanedLyricThenTheReason) {
    // The clip runs from 10 to 14 s. The line starting at 14.3, just past that end, still becomes
    // the caption. With only the line at 30 the caption falls back to the reason.
    MotionCandidate clip;
    clip.start = 10;
    clip.duration = 4;
    clip.reason = "Fast motion burst\nwith faces";
    const std::vector<TranscriptSegment> transcript = {test::line(14.3, 2, "just past the end"),
                                                       test::line(30, 2, "far away")};
    EXPECT_EQ(clipInspectorCaption(transcript, clip), "just past the end")
        << "0.4 s beyond the end still counts";
    EXPECT_EQ(clipInspectorCaption({test::line(30, 2, "far away")}, clip), clip.reason);
    clip.lyric = "  ♪ own line ♪ ";
    // Once the clip has its own lyric, the caption is no longer the reason. Only inequality is
    // checked here, not the cleaned text.
    EXPECT_NE(clipInspectorCaption({}, clip), clip.reason);
    EXPECT_EQ(firstTextLine(clip.reason), "Fast motion burst");
}

TEST(ClipCardTexts, KeepLabelsAndStepHelp) {
    EXPECT_EQ(clipInspectorKeepLabel(true), (ClipKeepLabel{"Keep clip", "checkmark.circle.fill"}));
    EXPECT_EQ(clipInspectorKeepLabel(false), (ClipKeepLabel{"Reject clip", "circle"}));
    EXPECT_EQ(clipKeepAccessibleName(true), "Keep motion candidate");
    EXPECT_EQ(clipKeepAccessibleName(false), "Reject motion candidate");
    EXPECT_EQ(clipStepHelpText("chevron.left"), "Previous clip · ←");
    EXPECT_EQ(clipStepHelpText("chevron.right"), "Next clip · →");
}

// With no file and no poster the menu holds three entries ending in Reveal Master. Setting
// includeLyrics turns the first entry into "Remove lyrics", a file path adds Reveal Clip, a poster
// path adds Reveal Poster, and Reveal Master stays last.
TEST(ClipCardMenu, RevealsOnlyWhatExists) {
    MotionCandidate clip;
    auto titles = [](const std::vector<ClipCardMenuEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& entry : entries)
            out.push_back(entry.title);
        return out;
    };
    EXPECT_EQ(titles(clipCardMenu(clip, std::nullopt)),
              (std::vector<std::string>{"Add lyrics", "Add keyword…", "Reveal Master"}));
    clip.includeLyrics = true;
    clip.filePath = "/tmp/clip.mp4";
    EXPECT_EQ(titles(clipCardMenu(clip, std::string("/tmp/still.jpg"))),
              (std::vector<std::string>{"Remove lyrics", "Add keyword…", "Reveal Clip", "Reveal Poster",
                                        "Reveal Master"}));
}

// Each row is a key, the control flag, and whether a previous and a next clip exist. Control sends
// M and Left on as pass. Left or Right with no clip on that side is swallowed. Keys the inspector
// does not handle, such as K and Return, pass.
TEST(ClipInspectorKeys, Table) {
    using K = ClipInspectorKey;
    const struct {
        int key;
        bool control;
        bool previous;
        bool next;
        K action;
    } cases[] = {
        {Qt::Key_M, false, true, true, K::mute},
        {Qt::Key_M, true, true, true, K::pass}, // Ctrl+M reaches the menus
        {Qt::Key_Space, false, false, false, K::playToggle},
        {Qt::Key_Space, true, false, false, K::pass},
        {Qt::Key_Left, false, true, false, K::previous},
        {Qt::Key_Left, false, false, true, K::swallow}, // at the first clip: consumed, no effect
        {Qt::Key_Right, false, false, true, K::next},
        {Qt::Key_Right, false, true, false, K::swallow},
        {Qt::Key_Left, true, true, true, K::pass},
        {Qt::Key_Escape, false, false, false, K::close},
        {Qt::Key_K, false, true, true, K::pass},
        {Qt::Key_Return, false, true, true, K::pass},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clipInspectorKey(c.key, c.control, c.previous, c.next), c.action)
            << "key " << c.key << " control " << c.control;
}

} // namespace
} // namespace quillmark
