// The texts of the lyric and action timeline.

#include <limits>

#include <gtest/gtest.h>

#include "support/TranscriptBuilders.h"
#include "ui/review/ActionTimelineTexts.h"

namespace quillmark {
namespace {

// One transcript line is set once and only the status changes per row, so every summary depends on
// status alone. The complete row shows the count of that single line as "1 timed lines", with no
// singular form.
TEST(ActionTimelineTexts, SummaryByTranscriptStatus) {
    QuillmarkProject project;
    project.transcript = {test::line(0, 2, "one")};
    const struct {
        TranscriptStatus status;
        const char* summary;
    } cases[] = {
        {TranscriptStatus::none, "Analyze a master to build the lyric and action timeline."},
        {TranscriptStatus::complete, "1 timed lines mapped to picture and motion."},
        {TranscriptStatus::empty,
         "No lyrics detected. Action is still mapped from picture and audio energy."},
        {TranscriptStatus::unavailable, "Speech recognition is unavailable on this computer. Action is still "
                                        "mapped from picture and audio energy."},
        {TranscriptStatus::denied, "Allow Speech Recognition in System Settings → Privacy & Security to "
                                   "timestamp lyrics. Action is still mapped from picture and audio energy."},
        {TranscriptStatus::failed, "Transcription failed. Visual action and audio energy are still mapped."},
        {TranscriptStatus::noAudio,
         "This file has no audio Quillmark can hear, so lyrics cannot be transcribed."},
    };
    for (const auto& c : cases) {
        project.transcriptStatus = c.status;
        EXPECT_EQ(timelineSummary(project), c.summary);
    }
}

// Rows are ordered so each checks a rule that wins over the rows after it. noAudio wins even with
// stills, a transcript and energy all present. Status none with no stills gives "did not run". No
// stills but a transcript gives "No beats yet". Stills with neither transcript nor energy give "No
// lyrics / no beats", and adding energy gives "No lyrics detected". Only when stills and a
// transcript both exist does the generic text remain.
TEST(ActionTimelineTexts, EmptyMessageTakesTheFirstRuleThatHolds) {
    const struct {
        TranscriptStatus status;
        bool stills;
        bool transcript;
        bool energy;
        const char* message;
    } cases[] = {
        {TranscriptStatus::noAudio, true, true, true,
         "This file has no audio Quillmark can hear, so lyrics cannot be transcribed."},
        {TranscriptStatus::none, false, false, true,
         "Timeline did not run. Click Analyze timeline or Run pack after the master is ready."},
        {TranscriptStatus::complete, false, true, false,
         "No beats yet — generate heroes or stills so picture action can be mapped."},
        {TranscriptStatus::empty, true, false, false,
         "No lyrics / no beats. Transcribe lyrics or split stems with transcription."},
        {TranscriptStatus::empty, true, false, true,
         "No lyrics detected. Click Analyze timeline to map picture action anyway."},
        {TranscriptStatus::complete, true, true, false,
         "No lyric or action groups yet. Click Analyze timeline."},
    };
    for (const auto& c : cases) {
        // A fresh project for each row keeps stills, lines or energy from an earlier row from
        // leaking into the next.
        QuillmarkProject project;
        project.transcriptStatus = c.status;
        // Only presence matters: one default still, one line or one default energy sample is
        // enough to turn each flag on.
        if (c.stills)
            project.frames.push_back(CandidateFrame{});
        if (c.transcript)
            project.transcript = {test::line(0, 1, "la")};
        if (c.energy)
            project.audioEnergy.push_back(AudioEnergySample{});
        EXPECT_EQ(timelineEmptyMessage(project), c.message);
    }
}

// With no transcript, the beat falls back to the picture-and-energy line and a spoken ", no
// lyric"; setting a transcript replaces both. One linked frame gives "1 stills", and no linked
// clips gives "0 clips".
TEST(ActionTimelineTexts, BeatLines) {
    ActionBeat beat;
    beat.start = 10;
    beat.duration = 4;
    beat.action = VisualAction::performance;
    beat.linkedFrameIDs = {Uuid::random()};
    EXPECT_EQ(beatLyricLine(beat), "Picture and audio energy only");
    // The expected label is built from rangeLabel, so the range format is not pinned down here.
    EXPECT_EQ(beatAccessibleLabel(beat), "Performance at " + beat.rangeLabel() + ", no lyric");
    EXPECT_EQ(beatStillsText(beat), "1 stills");
    EXPECT_EQ(beatClipsText(beat), "0 clips");
    beat.transcript = "we run until the morning";
    EXPECT_EQ(beatLyricLine(beat), "we run until the morning");
    EXPECT_EQ(beatAccessibleLabel(beat),
              "Performance at " + beat.rangeLabel() + ", we run until the morning");

    // Every non-finite energy must print as 0. The value is scaled by 100 and truncated, not
    // rounded: 0.649 × 100 = 64.9 gives "Energy 64".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double energy;
        const char* text;
    } energies[] = {{0.649, "Energy 64"}, {1.0, "Energy 100"}, {0, "Energy 0"},
                    {nan, "Energy 0"},    {inf, "Energy 0"},   {-inf, "Energy 0"}};
    for (const auto& e : energies)
        EXPECT_EQ(beatEnergyText(e.energy), e.text) << e.energy;
}

} // namespace
} // namespace quillmark
