/*
 * Table checks of the lyrics desk's widget-free rules: how the length stepper moves a stored
 * length into and within its range, how lengths and playhead times are worded, how a start is
 * nudged, which empty-state message each transcript status gets, and which pack work each desk job
 * asks for. Each function is called directly with chosen inputs and compared with an exact result.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <QLocale>
#include <gtest/gtest.h>

#include "model/QuillmarkProject.h"
#include "ui/player/DeskJobs.h"
#include "ui/player/LyricsDeskRules.h"

namespace quillmark {
namespace {

using namespace LyricsDeskRules;

// The cases show the range runs from 0.2 to 12 seconds in steps of 0.1. A stored 2.37 stepped up
// gives 2.47, keeping its fraction; 0.25 stepped down stops at 0.2; 15.0 stepped down lands on
// 12.0. No value means the step is refused: at an end, outward from outside the range, on NaN or
// with direction 0.
TEST(LyricsDeskRulesTest, TheLengthStepperStepsIntoItsRangeAndNeverPastItsEnds) {
    struct Case {
        double stored;
        int direction;
        std::optional<double> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {2.0, +1, 2.1},           {2.0, -1, 1.9},
        {2.37, +1, 2.47}, // the stored fraction is kept, not snapped to the step
        {0.25, -1, 0.2},  // the step stops at the shortest length
        {0.2, -1, std::nullopt},  {0.2, +1, 0.3},
        {11.95, +1, 12.0}, // and at the longest
        {12.0, +1, std::nullopt}, {12.0, -1, 11.9},
        {15.0, -1, 12.0},         // a recognised line longer than the range steps into it
        {15.0, +1, std::nullopt}, // never shortened by a step up
        {0.1, +1, 0.2},           // an old line below the range steps up into it
        {0.1, -1, std::nullopt},  {nan, +1, std::nullopt},
        {2.0, 0, std::nullopt},
    };
    for (const Case& check : cases) {
        const std::optional<double> stepped = steppedLength(check.stored, check.direction);
        // Checked with ASSERT first so a case's expected value is only dereferenced when both
        // sides hold one.
        ASSERT_EQ(stepped.has_value(), check.expected.has_value()) << check.stored << " " << check.direction;
        if (stepped) {
            EXPECT_DOUBLE_EQ(*stepped, *check.expected) << check.stored << " " << check.direction;
        }
    }
    // Many steps leave a clean value, not one with binary dust.
    double length = 0.2;
    // 25 steps of 0.1 up from 0.2 give 0.2 + 2.5 = 2.7.
    for (int step = 0; step < 25; ++step)
        length = *steppedLength(length, +1);
    EXPECT_DOUBLE_EQ(length, 2.7);
}

TEST(LyricsDeskRulesTest, TheLengthLabelShowsOneFractionDigitInTheUsersLocale) {
    // The default locale is saved and restored at the end; the checks use EXPECT, so a failure
    // does not skip the restore. The C locale gives a dot and German a comma.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(lengthLabel(2.0), "2.0s");
    EXPECT_EQ(lengthLabel(2.37), "2.4s");
    EXPECT_EQ(lengthLabel(15.0), "15.0s");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(lengthLabel(2.0), "2,0s");
    QLocale::setDefault(before);
}

TEST(LyricsDeskRulesTest, NudgesPlayheadAndTexts) {
    // A nudge is 0.1 seconds either way, so 0.05 nudged earlier comes out negative here.
    EXPECT_DOUBLE_EQ(nudgedStart(0.05, -1), 0.05 - 0.1) << "raw: the model clamps";
    EXPECT_DOUBLE_EQ(nudgedStart(3, +1), 3.1);
    // A negative time or NaN gives a playhead of 0; any other value passes through.
    EXPECT_EQ(playheadFor(-0.05), 0);
    EXPECT_EQ(playheadFor(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(playheadFor(83.4), 83.4);
    EXPECT_EQ(playheadStatus(0), "Playhead set to 00:00. Open Desk to hear it.");
    // 59.6 seconds shows as 01:00, so the status rounds to the nearest second rather than cutting
    // off.
    EXPECT_EQ(playheadStatus(59.6), "Playhead set to 01:00. Open Desk to hear it.");

    EXPECT_EQ(subtitle(PackPreset::wedding),
              "Edit timed vows or speeches. Slip the transcript if speech landed late or early.");
    EXPECT_EQ(subtitle(PackPreset::full),
              "Edit timed lines. Slip the whole transcript if speech landed late or early.");
    EXPECT_EQ(transcribeTitle(true), "Transcribe lyrics");
    EXPECT_EQ(transcribeTitle(false), "Re-transcribe lyrics");

    struct Case {
        TranscriptStatus status;
        bool hasAudio;
        std::string message;
    };
    const std::string noSource = "Add a video master or a song (MP3/WAV/M4A), then Run pack.";
    // Denied gives the same message with or without audio; none and failed share "No lyrics yet.";
    // without audio, empty and unavailable both point the user at adding a source.
    const Case cases[] = {
        {TranscriptStatus::denied, true, "Speech is off — stills still work; captions will be empty."},
        {TranscriptStatus::denied, false, "Speech is off — stills still work; captions will be empty."},
        {TranscriptStatus::noAudio, true,
         "This file has no audio Quillmark can hear, so lyrics cannot be transcribed."},
        {TranscriptStatus::none, true, "No lyrics yet."},
        {TranscriptStatus::failed, true, "No lyrics yet."},
        {TranscriptStatus::empty, false, noSource},
        {TranscriptStatus::unavailable, false, noSource},
    };
    for (const Case& check : cases)
        EXPECT_EQ(emptyMessage(check.status, check.hasAudio), check.message);
}

// Each job sets its work flag and the matching force flag; transcription also asks for the
// timeline, and the combined job is the stems job with the transcription flags added.
TEST(LyricsDeskRulesTest, TheDeskJobsAskForTheirOwnForcedWorkOnly) {
    PackJob transcribe;
    transcribe.transcribe = transcribe.forceTranscribe = transcribe.timeline = true;
    EXPECT_EQ(DeskJobs::transcribe(), transcribe);
    PackJob stems;
    stems.stems = stems.forceStems = true;
    EXPECT_EQ(DeskJobs::splitStems(), stems);
    PackJob both = stems;
    both.transcribe = both.forceTranscribe = both.timeline = true;
    EXPECT_EQ(DeskJobs::splitStemsAndLyrics(), both);
}

} // namespace
} // namespace quillmark
