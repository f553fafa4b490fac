/*
 * Exercises the action timeline. It covers how frame scores pick a visual action, how an energy
 * map is read at a given time, and how stills get their action, lyric and energy. It also covers
 * how buildActionBeats turns stills and lyric lines into beats that cover the master from 0 to its
 * duration, with fillers in the gaps. The expected numbers show the padding, merging, widening and
 * gap rules at work. still() makes a frame with a fresh id at a timestamp, and scores() fills the
 * five score fields in the order sharpness, face, motion, aesthetic, transition.
 */
#include <gtest/gtest.h>

#include "support/TranscriptBuilders.h"

#include "analysis/audio/ActionTimeline.h"

namespace quillmark {
namespace {

CandidateFrame still(double timestamp, VisualAction action = VisualAction::performance) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = timestamp;
    frame.visualAction = action;
    return frame;
}

using test::line;

FrameScores scores(double sharpness, double faceQuality, double motion, double aesthetic, double transition) {
    FrameScores s;
    s.sharpness = sharpness;
    s.faceQuality = faceQuality;
    s.motion = motion;
    s.aesthetic = aesthetic;
    s.transitionPenalty = transition;
    return s;
}

TEST(ActionTimelineTest, VisualActionRules) {
    const struct {
        FrameScores scores;
        VisualAction expected;
    } cases[] = {
        {scores(0, 0, 0, 0, 0.51), VisualAction::transition},
        {scores(0, 0.9, 0.9, 0, 0.5), VisualAction::performance}, // a penalty of exactly 0.5 is no transition
        {scores(0, 0.62, 0.45, 0, 0), VisualAction::performance},
        {scores(0, 0.62, 0.44, 0, 0), VisualAction::faceCloseup},
        {scores(0, 0.61, 0.55, 0, 0), VisualAction::motionBurst},
        {scores(0.5, 0, 0.54, 0.55, 0), VisualAction::cinematicHold},
        {scores(0.49, 0, 0, 0.9, 0), VisualAction::establishing},
    };
    // The raw value streamed after a failure names the action the failing case expected.
    for (const auto& c : cases)
        EXPECT_EQ(visualAction(c.scores), c.expected) << rawValue(c.expected);
}

TEST(ActionTimelineTest, EnergyAtATime) {
    // Windows are given as start, duration, energy, so they cover 1.0 to 1.25, 1.25 to 1.5 and 2.0
    // to 2.25, with a hole between 1.5 and 2.0.
    const std::vector<AudioEnergySample> energy{{1.0, 0.25, 0.2}, {1.25, 0.25, 0.8}, {2.0, 0.25, 0.5}};
    EXPECT_EQ(audioEnergy(1.25, energy), 0.8);  // the end of one window is the start of the next
    EXPECT_EQ(audioEnergy(0.0, energy), 0.2);   // before every window: the first
    // At 1.625 the starts 1.25 and 2.0 are both 0.375 away, and the earlier one wins, giving 0.8.
    EXPECT_EQ(audioEnergy(1.625, energy), 0.8); // no window holds it: nearest start, first of equals
    // At 9.0 the nearest start is 2.0, so the last window's 0.5 comes back.
    EXPECT_EQ(audioEnergy(9.0, energy), 0.5);
    EXPECT_EQ(audioEnergy(1.0, {}), 0.0);
}

TEST(ActionTimelineTest, AnnotationSetsActionLyricAndEnergyOnly) {
    // The frame starts as a transition. Its scores (face 0.7, motion 0.1) must replace that with
    // faceCloseup, while the thumbnail path passes through untouched.
    auto frame = still(1.5, VisualAction::transition);
    frame.scores = scores(0, 0.7, 0.1, 0, 0);
    frame.thumbnailPath = "/thumbs/a.jpg";
    const auto annotated =
        annotateFrames({frame, still(9)}, {line(1, 1, "hold me close")}, {{1.5, 0.25, 0.7}});
    ASSERT_EQ(annotated.size(), 2U);
    EXPECT_EQ(annotated[0].visualAction, VisualAction::faceCloseup);
    EXPECT_EQ(annotated[0].lyric, "hold me close");
    EXPECT_EQ(annotated[0].audioEnergy, 0.7);
    EXPECT_EQ(annotated[0].thumbnailPath, "/thumbs/a.jpg");
    // The still at 9 has all-zero scores, which give establishing, and it lies outside the lyric
    // line from 1 to 2, so its lyric stays empty.
    EXPECT_EQ(annotated[1].visualAction, VisualAction::establishing);
    EXPECT_EQ(annotated[1].lyric, "");
    EXPECT_TRUE(annotateFrames({}, {}, {}).empty());
}

TEST(ActionTimelineTest, NothingButTheMasterGivesOneFillerBeatOrNone) {
    const auto beats = buildActionBeats({}, {}, {}, {}, 10);
    ASSERT_EQ(beats.size(), 1U);
    EXPECT_EQ(beats[0].start, 0);
    EXPECT_EQ(beats[0].duration, 10);
    EXPECT_EQ(beats[0].action, VisualAction::establishing);
    EXPECT_EQ(beats[0].label, "Establishing · No lyric on this beat");
    EXPECT_TRUE(beats[0].linkedFrameIDs.empty());
    // A master of only 0.3 s is too short a gap for a filler, so no beat at all comes back.
    EXPECT_TRUE(buildActionBeats({}, {}, {}, {}, 0.3).empty());
    EXPECT_TRUE(buildActionBeats({}, {}, {}, {}, 0).empty());
    // Without a positive duration the run beats come back without fillers.
    const auto unfilled = buildActionBeats({still(5)}, {}, {}, {}, -1);
    ASSERT_EQ(unfilled.size(), 1U);
    EXPECT_EQ(unfilled[0].duration, 0); // its end falls before its start
}

TEST(ActionTimelineTest, StillsOfOneActionCloserThanTwoSecondsShareABeat) {
    // The stills come in out of order. At 4.0 and 5.99 they are 1.99 s apart, so they form one
    // run, padded 0.12 s before the first still and 0.35 s after the last: 3.88 to 6.34.
    const auto joinedRun = buildActionBeats({still(5.99), still(4.0)}, {}, {}, {}, 20);
    ASSERT_EQ(joinedRun.size(), 3U); // filler, run, filler
    EXPECT_EQ(joinedRun[1].action, VisualAction::performance);
    EXPECT_NEAR(joinedRun[1].start, 3.88, 1e-9);
    EXPECT_NEAR(joinedRun[1].start + joinedRun[1].duration, 6.34, 1e-9);
    EXPECT_EQ(joinedRun[1].linkedFrameIDs.size(), 2U);
    EXPECT_EQ(joinedRun[1].label, "Performance · No lyric on this beat");
    EXPECT_EQ(joinedRun[0].start, 0);
    EXPECT_NEAR(joinedRun[0].duration, 3.88, 1e-9);

    // Exactly 2 s apart, the stills form two runs, 3.88 to 4.35 and 5.88 to 6.35. The filler
    // between them, from 4.35, links both stills, so the one-frame condition keeps it out of the
    // count.
    const auto split = buildActionBeats({still(4.0), still(6.0)}, {}, {}, {}, 20);
    int runs = 0;
    for (const auto& beat : split)
        runs += beat.linkedFrameIDs.size() == 1 && beat.action == VisualAction::performance &&
                beat.start > 3.5 && beat.start < 6.0;
    EXPECT_EQ(runs, 2);
}

TEST(ActionTimelineTest, BeatsStayInsideTheMaster) {
    // The run for a still at 0.05 would span -0.07 to 0.4; it is clipped to 0 and to the master's
    // 0.3 s.
    const auto early = buildActionBeats({still(0.05)}, {}, {}, {}, 0.3);
    ASSERT_EQ(early.size(), 1U);
    EXPECT_EQ(early[0].start, 0);
    EXPECT_DOUBLE_EQ(early[0].duration, 0.3);
}

ActionBeat beatOver(double start, double end) {
    return makeActionBeat(VisualAction::faceCloseup, {}, {}, {}, {}, start, end);
}

TEST(ActionTimelineTest, FillersOnlyForGapsLongerThanAThirdOfASecond) {
    // The gap from 0.5 to 0.85 is 0.35 s and gets no filler. The gap from 0.5 to 0.86 is 0.36 s
    // and does get one, as does the 0.36 s tail from 1.0 to 1.36.
    EXPECT_EQ(fillBeatGaps({beatOver(0, 0.5), beatOver(0.85, 1.0)}, {}, {}, {}, {}, 1.0).size(), 2U);
    const auto filled = fillBeatGaps({beatOver(0, 0.5), beatOver(0.86, 1.0)}, {}, {}, {}, {}, 1.36);
    ASSERT_EQ(filled.size(), 4U);
    EXPECT_EQ(filled[1].action, VisualAction::establishing);
    EXPECT_DOUBLE_EQ(filled[1].start, 0.5);
    EXPECT_DOUBLE_EQ(filled[1].start + filled[1].duration, 0.86);
    EXPECT_DOUBLE_EQ(filled[3].start, 1.0);
    // A beat that ends before the cursor leaves the cursor where it was.
    const auto nested = fillBeatGaps({beatOver(0, 5), beatOver(1, 2)}, {}, {}, {}, {}, 5.2);
    // The tail from 5 to 5.2 is only 0.2 s, so no filler follows either.
    EXPECT_EQ(nested.size(), 2U);
}

TEST(ActionTimelineTest, GapFillerTakesTheNearestStillsAction) {
    const std::vector<CandidateFrame> frames{still(1, VisualAction::faceCloseup),
                                             still(8, VisualAction::motionBurst)};
    // With no beats, the whole range 0 to 10 becomes a single filler that links both stills.
    const auto beats = fillBeatGaps({}, frames, {}, {}, {}, 10);
    ASSERT_EQ(beats.size(), 1U);
    EXPECT_EQ(beats[0].action, VisualAction::faceCloseup);
    EXPECT_EQ(beats[0].linkedFrameIDs.size(), 2U);
    EXPECT_EQ(nearestAction(frames, 4.5), VisualAction::faceCloseup); // equally near: the first
    EXPECT_EQ(nearestAction({}, 4.5), VisualAction::establishing);
    EXPECT_EQ(framesNear(frames, 2, 3).size(), 1U);
    EXPECT_EQ(framesNear(frames, 2, 3)[0].id, frames[0].id); // none within 0.75 s: nearest to the start
    // Both stills sit exactly 0.75 s outside the range 1.75 to 7.25, so the reach includes its own
    // edge.
    EXPECT_EQ(framesNear(frames, 1.75, 7.25).size(), 2U);
    EXPECT_TRUE(framesNear({}, 0, 1).empty());
}

TEST(ActionTimelineTest, RunBeatsWidenOverTheLyricsTheyTouch) {
    // line() takes start, duration and text, so these lines run 4.5 to 5.5, 5.4 to 7.4 and 9.0 to
    // 10.0.
    const std::vector<TranscriptSegment> transcript{line(4.5, 1.0, "hold me"), line(5.4, 2.0, "close now"),
                                                    line(9.0, 1.0, "far away")};
    const auto beats = buildActionBeats({still(5.0)}, {}, transcript, {}, 20);
    ASSERT_EQ(beats.size(), 5U); // filler, the run, filler, the uncovered lyric, filler
    const ActionBeat* run = &beats[1];
    EXPECT_DOUBLE_EQ(run->start, 4.5);
    // The padded run alone spans 4.88 to 5.35 and stops short of the second line at 5.4. Yet the
    // widened run ends at 7.4, that line's end, and joins both texts.
    EXPECT_NEAR(run->start + run->duration, 7.4, 1e-12);
    EXPECT_EQ(run->transcript, "hold me close now");
    EXPECT_EQ(run->label, "Performance · “hold me close now”");
    EXPECT_EQ(beats[3].label, "Establishing · “far away”"); // no still within 1.5 s of the line
}

TEST(ActionTimelineTest, UncoveredLyricsBecomeBeatsOfTheirOwn) {
    // The whitespace-only line at 6 makes no beat and leaves the later filler without a lyric.
    const auto beats = buildActionBeats({}, {}, {line(3.0, 0.05, "ooh baby"), line(6, 1, "  ")}, {}, 10);
    ASSERT_EQ(beats.size(), 3U);
    EXPECT_DOUBLE_EQ(beats[1].start, 3.0);
    // A 0.05 s line becomes a 0.2 s beat that keeps its start.
    EXPECT_NEAR(beats[1].duration, 0.2, 1e-12);
    EXPECT_EQ(beats[1].action, VisualAction::establishing);
    EXPECT_EQ(beats[1].label, "Establishing · “ooh baby”");
    EXPECT_EQ(beats[0].label,
              "Establishing · No lyric on this beat"); // ranges that only touch do not overlap
    EXPECT_EQ(beats[2].label, "Establishing · No lyric on this beat");
}

TEST(ActionTimelineTest, BeatEnergyAndLinkedMotions) {
    MotionCandidate inside;
    inside.id = Uuid::random();
    inside.start = 1;
    inside.duration = 2;
    MotionCandidate touching = inside;
    touching.id = Uuid::random();
    touching.start = 3;
    const auto frame = still(2);
    // The beat spans 1 to 3. Only the windows starting at 1 and 2 count, so its energy is the mean
    // of 0.2 and 0.4. The motion starting at 3 only touches the beat's end and is not linked.
    const auto beat = makeActionBeat(VisualAction::motionBurst, {frame}, {touching, inside}, {},
                                     {{0, 1, 0.9}, {1, 1, 0.2}, {2, 1, 0.4}, {3, 1, 1.0}}, 1, 3);
    EXPECT_DOUBLE_EQ(beat.audioEnergy, 0.3);
    EXPECT_EQ(beat.linkedMotionIDs, std::vector<Uuid>{inside.id});
    EXPECT_EQ(beat.linkedFrameIDs, std::vector<Uuid>{frame.id});
    // An end before the start gives a zero duration, never a negative one.
    EXPECT_EQ(makeActionBeat(VisualAction::transition, {}, {}, {}, {}, 5, 4).duration, 0);
}

} // namespace
} // namespace quillmark
