/*
 * Checks how short motion clips are proposed, either from scored still frames or from audio
 * energy. Frame clips are centred on the best stills, held inside the song, spaced apart and
 * returned in start order. Each clip's score comes from the frame's motion, aesthetic and
 * transition scores, and its reason text depends on the motion level and on any lyrics sung during
 * the clip. Audio clips follow energy peaks, or a fixed grid when there are too few windows.
 */
#include <gtest/gtest.h>

#include "support/TranscriptBuilders.h"

#include "analysis/audio/MotionCandidates.h"

namespace quillmark {
namespace {

// Each still gets a fresh random id, a default motion of 0.3 and no transition penalty.
CandidateFrame still(double timestamp, double aesthetic, double motion = 0.3, double transition = 0) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = timestamp;
    frame.scores.aesthetic = aesthetic;
    frame.scores.motion = motion;
    frame.scores.transitionPenalty = transition;
    return frame;
}

using test::line;

// Reduces candidates to their start times so whole lists can be compared.
std::vector<double> starts(const std::vector<MotionCandidate>& motions) {
    std::vector<double> out;
    for (const auto& motion : motions)
        out.push_back(motion.start);
    return out;
}

// The duration is clamped between the lower and upper limit: 60 with limits 1 and 5 gives 5, and
// 0.8 gives 1.
TEST(MotionCandidatesTest, ClipLengthIsTheDurationHeldToTheLimits) {
    EXPECT_EQ(motionClipLength(60, 1, 5), 5);
    EXPECT_EQ(motionClipLength(3, 1, 5), 3);
    EXPECT_EQ(motionClipLength(0.8, 1, 5), 1);
    EXPECT_EQ(motionClipLength(30, 8, 12), 12);
}

// Each clip is 5 s long inside a 60 s song. Still 1.0 would start at -1.5 and is pulled to 0, and
// 59 would start at 56.5 and is pulled back to 55. Still 22.5 starts at 20. Still 25.5 would start
// at 23, too close to 20, so it is dropped, while 26.25 starts at 23.75 and is kept.
TEST(MotionCandidatesTest, FrameClipsCentreOnTheBestStillsAndKeepTheirDistance) {
    // Listed from the highest motion key down.
    const std::vector<CandidateFrame> frames{still(1.0, 0.9), still(59, 0.8), still(22.5, 0.7),
                                             still(25.5, 0.6), still(26.25, 0.5)};
    const auto motions = frameMotionCandidates(frames, {}, 10, 60, 5, 5);
    EXPECT_EQ(starts(motions), (std::vector<double>{0, 20, 23.75, 55}));
    for (const auto& motion : motions) {
        EXPECT_EQ(motion.duration, 5);
        EXPECT_TRUE(motion.isSelected);
        EXPECT_TRUE(motion.filePath.empty());
        EXPECT_TRUE(motion.tags.empty());
        EXPECT_TRUE(motion.personIDs.empty());
        EXPECT_FALSE(motion.isFresh);
        EXPECT_FALSE(motion.includeLyrics);
        EXPECT_EQ(motion.captionFont, CaptionFont::grotesk);
        EXPECT_EQ(motion.reason, "Stable, high-quality moment for a short loop");
    }
    // With no transition penalty, the first clip's score is 0.3 × motion 0.3 plus 0.45 × aesthetic
    // 0.9.
    EXPECT_DOUBLE_EQ(motions[0].score, 0.3 * 0.3 + 0.45 * 0.9);
    // With a limit of 2, only the two best stills give clips.
    EXPECT_EQ(starts(frameMotionCandidates(frames, {}, 2, 60, 5, 5)), (std::vector<double>{0, 55}));
}

TEST(MotionCandidatesTest, FrameClipsNeedADurationALimitAndStills) {
    EXPECT_TRUE(frameMotionCandidates({still(1, 1)}, {}, 3, 0, 1, 5).empty());
    EXPECT_TRUE(frameMotionCandidates({still(1, 1)}, {}, 0, 60, 1, 5).empty());
    EXPECT_TRUE(frameMotionCandidates({}, {}, 3, 60, 1, 5).empty());
}

// A motion of 0.55 still reads as calm and 0.56 as moving. A full transition penalty brings the
// score down to 0.
TEST(MotionCandidatesTest, FrameClipReasonsScoresAndLyrics) {
    const auto calm = frameMotionCandidates({still(10, 0.5, 0.55)}, {}, 1, 60, 5, 5);
    EXPECT_EQ(calm[0].reason, "Stable, high-quality moment for a short loop");
    const auto moving = frameMotionCandidates({still(10, 0.5, 0.56)}, {}, 1, 60, 5, 5);
    EXPECT_EQ(moving[0].reason, "Strong motion with a clean visual anchor");
    EXPECT_EQ(frameMotionCandidates({still(10, 0.1, 0.1, 1.0)}, {}, 1, 60, 5, 5)[0].score, 0);

    // The clip around 10 s runs from 7.5 to 12.5, so both lines fall inside it. They are joined
    // with a newline and quoted in front of the reason.
    const std::vector<TranscriptSegment> transcript{line(8, 1, "hold me"), line(10, 1, "close now")};
    const auto sung = frameMotionCandidates({still(10, 0.5, 0.56)}, transcript, 1, 60, 5, 5);
    EXPECT_EQ(sung[0].lyric, "hold me\nclose now");
    EXPECT_EQ(sung[0].reason, "Maps to “hold me\nclose now” · Strong motion with a clean visual anchor");
}

TEST(MotionCandidatesTest, AudioClipsNeedMoreThanHalfASecondAndALimit) {
    EXPECT_TRUE(audioMotionCandidates({}, {}, 3, 0.5, 1, 5).empty());
    EXPECT_TRUE(audioMotionCandidates({}, {}, 0, 60, 1, 5).empty());
}

// An energy list with one loud window still yields two clips. A level of 1.0 gives a score of 1.0,
// and the sung line overlapping the clip goes into the reason.
TEST(MotionCandidatesTest, AudioClipsOnPeaksWithScoresAndReasons) {
    // Too few windows for peaks: moments fall on a 2-second grid.
    const auto quiet = audioMotionCandidates({}, {}, 5, 10, 5, 5);
    EXPECT_EQ(starts(quiet), (std::vector<double>{0, 5})); // the moment at 4 s starts at 3, too near 0
    EXPECT_DOUBLE_EQ(quiet[0].score, 0.35);
    EXPECT_EQ(quiet[0].reason, "Audio-timed moment for a short clip");
    EXPECT_EQ(quiet[0].lyric, "");

    const std::vector<AudioEnergySample> level{{0, 20, 0.45}};
    EXPECT_EQ(audioMotionCandidates(level, {}, 1, 10, 5, 5)[0].reason,
              "Local audio peak — strong mix moment");

    const std::vector<AudioEnergySample> loud{{0, 20, 1.0}};
    const auto sung = audioMotionCandidates(loud, {line(0, 10, "hold me close")}, 5, 10, 5, 5);
    ASSERT_EQ(sung.size(), 2U);
    EXPECT_DOUBLE_EQ(sung[0].score, 1.0);
    EXPECT_EQ(sung[0].reason, "Audio peak maps to “hold me close”");
    EXPECT_TRUE(sung[0].isSelected);
    EXPECT_EQ(sung[0].duration, 5);
}

} // namespace
} // namespace quillmark
