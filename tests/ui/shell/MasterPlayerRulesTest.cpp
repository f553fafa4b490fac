// The master player's pure rules: the strip's geometry and grab, the range
// it shows, the first jump to a still, the duration correction, the picture
// rows and the transport texts.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "model/SongSection.h"
#include "ui/kit/ScrubStripGeometry.h"
#include "ui/shell/MasterPlayerRules.h"

namespace quillmark {
namespace {

// Quiet NaN, used to check that a non-finite time, position or duration falls back instead of
// spreading into the results.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// At 400 pt over 20 s each second is 20 pt, so 10 s maps to x 200 and x 200 maps back to 10 s.
// Values past either end are held to the strip: 30 s gives 400 and -5 s gives 0. A NaN time and a
// zero duration both give x 0, and a strip of zero width is expected to put any time at 0.5.
TEST(ScrubStrip, TimesAndPositionsMapBothWaysHeldToTheStrip) {
    struct Case {
        double seconds, width, duration, x;
    };
    // Each case's last field is the x expected from its time on that width and duration.
    const Case toX[] = {
        {0, 400, 20, 0},  {10, 400, 20, 200}, {20, 400, 20, 400}, {30, 400, 20, 400},
        {-5, 400, 20, 0}, {10, 0, 20, 0.5},   {nan, 400, 20, 0},  {10, 400, 0, 0},
    };
    for (const Case& c : toX)
        EXPECT_DOUBLE_EQ(stripX(c.seconds, c.width, c.duration), c.x) << c.seconds << " on " << c.width;
    // Going back, x 450 is held to the 20-s end, x -30 to 0, and a NaN position gives 0 s.
    const Case toTime[] = {
        {0, 400, 20, 0}, {10, 400, 20, 200}, {20, 400, 20, 450}, {0, 400, 20, -30}, {0, 400, 20, nan},
    };
    for (const Case& c : toTime)
        EXPECT_DOUBLE_EQ(stripTime(c.x, c.width, c.duration), c.seconds) << c.x;
}

// In and Out sit at x 100 and 120. The reach is under 10 pt: 90.5 grabs In and 90 does not. At
// 110, exactly 10 pt from each, the playhead is grabbed. With Out at 5.5 s (x 110), x 106 is 4 pt
// from Out and 6 pt from In, and In still wins. At 125, only Out is in reach.
TEST(ScrubStrip, TheInHandleWinsWhenBothAreInReach) {
    const StripRange range{5, 6}; // x 100 and 120 on 400 pt over 20 s
    struct Case {
        const char* name;
        double x;
        std::optional<StripRange> range;
        MarkHandle handle;
    };
    const Case cases[] = {
        {"no range: always the playhead", 100, std::nullopt, MarkHandle::playhead},
        {"on In", 100, range, MarkHandle::inbound},
        {"just within reach of In", 90.5, range, MarkHandle::inbound},
        {"10 pt away is out of reach", 90, range, MarkHandle::playhead},
        {"between, 10 pt from each: neither", 110, range, MarkHandle::playhead},
        {"nearer Out but In in reach", 106, StripRange{5, 5.5}, MarkHandle::inbound},
        {"only Out in reach", 125, range, MarkHandle::outbound},
        {"elsewhere", 300, range, MarkHandle::playhead},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grabbedHandle(c.x, 400, 20, c.range), c.handle) << c.name;
}

// The strip's duration cases agree with the larger finite of the two values, never below 0.5: 0
// and 0.2 give 0.5, 21.5 over 20 gives 21.5, and NaN over 20 gives 20. A project with no sections
// shows no range and sums itself up as "All" over the whole master.
TEST(MasterPlayerRange, ShownThroughTheSectionsWithItsSummary) {
    QuillmarkProject project;
    project.sourceDuration = 20;
    EXPECT_DOUBLE_EQ(stripDuration(0, 0.2), 0.5);
    EXPECT_DOUBLE_EQ(stripDuration(21.5, 20), 21.5);
    EXPECT_DOUBLE_EQ(stripDuration(nan, 20), 20);
    EXPECT_FALSE(shownRange(project, 20));
    EXPECT_EQ(rangeSummary(project, 20), "All  00:00  \u2013  00:20");

    // A start of 1 and a duration of 2 show as the range 1 to 3, because the end is the start plus
    // the duration.
    project.socialRangeStart = 1;
    project.socialRangeDuration = 2;
    project.socialSections = {SongSection{Uuid::random(), "Custom", 1, 2, true}};
    EXPECT_EQ(shownRange(project, 20), (StripRange{1, 3}));
    EXPECT_EQ(rangeSummary(project, 20), "In 00:01  \u2013  Out 00:03");

    // A 15-s range from 0 with only "All" selected is the whole master.
    project.socialRangeStart = 0;
    project.socialRangeDuration = 15;
    project.socialSections = {SongSection{Uuid::random(), "All", 0, 20, true}};
    EXPECT_EQ(shownRange(project, 20), (StripRange{0, 20}));
    EXPECT_EQ(rangeSummary(project, 20), "In 00:00  \u2013  Out 00:20");

    // The hint turns on whether the project holds any frame at all; one default frame is enough to
    // switch to the second text.
    EXPECT_EQ(rangeHint(project), "In\u2013Out is what gets analyzed and what the wall builds.");
    project.frames.emplace_back();
    EXPECT_EQ(rangeHint(project),
              "Full master is loaded. I and O trim the next job \u2014 they are not a video picker.");
}

// The table pins the edges. 2 s over nothing stored is not taken, but 2.1 s is. 10 s over 9.5 is
// not taken, but over 9.4 it is. A NaN from the player never corrects, a NaN stored value is
// replaced, and a shorter player length never is.
TEST(MasterPlayerLoad, TheDurationIsCorrectedOnlyWhenThePlayerFindsClearlyMore) {
    struct Case {
        double player, stored;
        std::optional<double> corrected;
    };
    const Case cases[] = {
        {2, 0, std::nullopt},   {2.1, 0, 2.1}, {10, 9.5, std::nullopt}, {10, 9.4, 10},
        {nan, 0, std::nullopt}, {8, nan, 8},   {8, 12, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(correctedDuration(c.player, c.stored), c.corrected) << c.player << " over " << c.stored;
}

// The target is the earliest hero, or the earliest still when there is no hero. The jump happens
// only when that target is past 1 s and the master is longer than 1 s. A first still at 0.8 s
// keeps the player at the start, even with a later still at 4 s; the jump does not move on to the
// next still.
TEST(MasterPlayerLoad, TheFirstJumpGoesToTheEarliestHeroAfterOneSecond) {
    // Builds a still with only its time and hero flag set; every other field keeps its default.
    auto still = [](double at, bool hero) {
        CandidateFrame frame;
        frame.timestamp = at;
        frame.isHero = hero;
        return frame;
    };
    struct Case {
        const char* name;
        std::vector<CandidateFrame> frames;
        double duration;
        std::optional<double> jump;
    };
    const Case cases[] = {
        {"no stills", {}, 30, std::nullopt},
        {"earliest still when none is a hero", {still(9, false), still(4, false)}, 30, 4},
        {"earliest hero beats an earlier still", {still(2, false), still(7, true), still(5, true)}, 30, 5},
        {"a first still at 0.8 s stays at the start", {still(0.8, false), still(4, false)}, 30, std::nullopt},
        {"exactly 1 s stays too", {still(1, true)}, 30, std::nullopt},
        {"a master of 1 s or less never jumps", {still(3, false)}, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstStillJump(c.frames, c.duration), c.jump) << c.name;
}

// When the first flag is off, the picture is the video. When it is on, the second flag picks the
// nearest still over the message card.
TEST(MasterPlayerPicture, RowsAndTexts) {
    EXPECT_EQ(playerPicture(false, true), PlayerPicture::video);
    EXPECT_EQ(playerPicture(true, true), PlayerPicture::nearestStill);
    EXPECT_EQ(playerPicture(true, false), PlayerPicture::messageCard);
    // An empty failure text is replaced by the default sentence, and any other text is shown as it
    // is.
    EXPECT_EQ(playerFailureText(""), "Quillmark could not read this file. The original was not changed.");
    EXPECT_EQ(playerFailureText("Truncated."), "Truncated.");
    // A caption appears only when the first flag is set. The second flag then picks the
    // cannot-decode wording over the plain label.
    EXPECT_FALSE(av1Caption(false, true));
    EXPECT_EQ(av1Caption(true, true), "This computer cannot decode this AV1 master.");
    EXPECT_EQ(av1Caption(true, false), "AV1 master.");

    // The track flag keeps its default here, and the streamed note says that default counts as
    // audible.
    MasterTransportAudio audio;
    audio.level = 0.5f;
    EXPECT_EQ(muteButtonTexts(audio),
              (MuteButtonTexts{"speaker.wave.2.fill", "Sound off", "Mute master", true}))
        << "an unknown track counts as audible";
    // Muting swaps the icon and both texts, and the button stays enabled.
    audio.muted = true;
    EXPECT_EQ(muteButtonTexts(audio),
              (MuteButtonTexts{"speaker.slash.fill", "Sound on", "Unmute master", true}));
    // A file without an audible track overrides the muted state. Both texts say so, and the button
    // is disabled (the last field is false).
    audio.hasAudibleTrack = false;
    EXPECT_EQ(muteButtonTexts(audio),
              (MuteButtonTexts{"speaker.slash", "No audio in this file", "No audio in this file", false}));
    // The player's accessible name follows whether it is playing.
    EXPECT_EQ(playerAccessibleName(true), "Pause master");
    EXPECT_EQ(playerAccessibleName(false), "Play master");
}

} // namespace
} // namespace quillmark
