/*
 * Tests ClipPlaybackSession, which keeps one current clip on a single ClipPlayerController driven
 * by a fake media backend. The fake records every load and seek and lets tests set its position,
 * so the checks count reloads and seeks directly. The tests cover toggling and playing a clip,
 * changing its range or file, stopping, moving the loop of the loaded clip, the volume and mute
 * rules, and forwarding the player's changes.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ui/player/ClipPlaybackSession.h"
#include "ui/player/PlayerFakeFixture.h"

namespace quillmark {
namespace {

const std::filesystem::path preview = "/cache/preview.mp4";
const std::filesystem::path otherPreview = "/cache/other-preview.mp4";

class ClipPlaybackSessionTest : public test::PlayerFakeTest {
  protected:
    ClipPlaybackSession session{makeController()};
    // The controller belongs to the session, and this reference to it is checked for range and
    // volume.
    ClipPlayerController& controller = session.controller();
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
};

TEST_F(ClipPlaybackSessionTest, ToggleOfThePlayingClipPausesItAndASecondToggleResumesWithoutASeek) {
    // The first toggle loads the file once and seeks once, to the clip's start (4), with no
    // picture-size limit.
    session.toggle(first, preview, 4, 2);
    EXPECT_EQ(session.motionID(), first);
    EXPECT_TRUE(session.isPlaying(first));
    ASSERT_EQ(fake->loads().size(), 1u);
    EXPECT_EQ(fake->loads().back().maxPicture, QSize()) << "clips play at their own size";
    EXPECT_EQ(fake->seeks(), std::vector<double>{4});

    fake->setPosition(5.1);
    // Toggling the playing clip pauses it but keeps it current. Toggling it again resumes from the
    // paused position, 5.1, with no new load or seek.
    session.toggle(first, preview, 4, 2);
    EXPECT_FALSE(session.isPlaying(first));
    EXPECT_EQ(session.motionID(), first) << "a paused clip stays current";
    session.toggle(first, preview, 4, 2);
    EXPECT_TRUE(session.isPlaying(first));
    EXPECT_EQ(fake->loads().size(), 1u);
    EXPECT_EQ(fake->seeks().size(), 1u);
    EXPECT_EQ(fake->positionSeconds(), 5.1);

    // Toggling a different clip makes it the one playing and leaves the first clip not playing.
    session.toggle(second, otherPreview, 1, 1);
    EXPECT_FALSE(session.isPlaying(first)) << "one clip plays at a time";
    EXPECT_TRUE(session.isPlaying(second));
}

TEST_F(ClipPlaybackSessionTest, PlayingTheLoadedClipKeepsItsPositionUnlessItsFileChanged) {
    session.play(first, preview, 4, 2);
    fake->setPosition(5);
    // Playing the loaded clip with the same file and a new range neither reloads nor seeks. The
    // position stays at 5 and the loop becomes 4.5 to 4.5 + 3 = 7.5.
    session.play(first, preview, 4.5, 3);
    EXPECT_EQ(fake->loads().size(), 1u) << "a trim plays on";
    EXPECT_EQ(fake->positionSeconds(), 5);
    EXPECT_EQ(controller.startSeconds(), 4.5);
    EXPECT_EQ(controller.endSeconds(), 7.5);

    // A different file reloads and seeks to the new start. The 0.1 s duration is raised to the
    // quarter-second minimum, so the end is 1 + 0.25 = 1.25.
    session.play(first, otherPreview, 1, 0.1);
    EXPECT_EQ(fake->loads().size(), 2u) << "a new file loads again";
    EXPECT_EQ(fake->seeks().back(), 1);
    EXPECT_EQ(controller.endSeconds(), 1.25);
    EXPECT_EQ(session.loadedURL(), otherPreview);
}

TEST_F(ClipPlaybackSessionTest, StopRewindsAndForgetsSoTheNextPlayLoadsAfresh) {
    session.play(first, preview, 4, 2);
    fake->setPosition(5.5);
    // Stop pauses the player, seeks back to the range start (4) and forgets both the current and
    // the loaded clip. That is why the next play counts as a second load.
    session.stop();
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_FALSE(fake->isPlaying());
    EXPECT_EQ(fake->positionSeconds(), 4);
    EXPECT_EQ(session.motionID(), std::nullopt);
    EXPECT_EQ(session.loadedID(), std::nullopt);

    session.play(first, preview, 4, 2);
    EXPECT_EQ(fake->loads().size(), 2u);
    EXPECT_TRUE(session.isPlaying(first));
}

TEST_F(ClipPlaybackSessionTest, UpdateRangeMovesOnlyTheLoadedClipsLoop) {
    session.play(first, preview, 4, 2);
    session.toggle(first, preview, 4, 2);
    // updateRange leaves alone any clip that is not loaded. For the loaded clip, which is paused
    // here, it moves the loop to 6 to 7 without playing and without reloading.
    session.updateRange(second, 10, 5);
    EXPECT_EQ(controller.startSeconds(), 4) << "a clip that is not loaded changes nothing";
    session.updateRange(first, 6, 1);
    EXPECT_EQ(controller.startSeconds(), 6);
    EXPECT_EQ(controller.endSeconds(), 7);
    EXPECT_FALSE(controller.isPlaying()) << "nor does it play";
    EXPECT_EQ(fake->loads().size(), 1u);
}

TEST_F(ClipPlaybackSessionTest, VolumeAndMuteReturnToTheLastAudibleLevel) {
    // Each step either sets a value or toggles mute, then gives the volume and the remembered
    // audible level expected after it.
    struct Step {
        enum { set, toggleMute } action;
        double value;
        double volume;
        double beforeMute;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The steps clamp 1.7 to 1. NaN becomes 0 but keeps 1 as the remembered level. Setting 0 keeps
    // 0.3 as the level to return to. 0.0005 is held as the volume yet still counts as silent: it
    // does not replace 0.3, and the next toggle unmutes to 0.3.
    const std::vector<Step> steps = {
        {Step::set, 0.6, 0.6, 0.6},      {Step::toggleMute, 0, 0, 0.6},   {Step::toggleMute, 0, 0.6, 0.6},
        {Step::set, 1.7, 1, 1},          {Step::set, nan, 0, 1},          {Step::set, 0.3, 0.3, 0.3},
        {Step::set, 0, 0, 0.3},          {Step::toggleMute, 0, 0.3, 0.3}, {Step::set, 0.0005, 0.0005, 0.3},
        {Step::toggleMute, 0, 0.3, 0.3},
    };
    session.play(first, preview, 0, 2);
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const Step& step = steps[index];
        SCOPED_TRACE(index);
        if (step.action == Step::set)
            session.setVolume(step.value);
        else
            session.toggleMute();
        EXPECT_DOUBLE_EQ(session.volume(), step.volume);
        EXPECT_DOUBLE_EQ(session.volumeBeforeMute(), step.beforeMute);
        EXPECT_FLOAT_EQ(controller.clipVolume(), static_cast<float>(step.volume));
        // The player itself is muted only at or below 0.0001, so 0.0005 still reaches it unmuted.
        EXPECT_EQ(fake->isMuted(), step.volume <= 0.0001);
    }

    // A session on which no audible level was ever set unmutes to full volume.
    ClipPlaybackSession fresh{makeController()};
    fresh.setVolume(0);
    fresh.toggleMute();
    EXPECT_EQ(fresh.volume(), 1) << "an unmute with no level ever set returns to full";
}

TEST_F(ClipPlaybackSessionTest, ForwardsItsPlayersChanges) {
    session.play(first, preview, 0, 2);
    int changes = 0;
    QObject::connect(&session, &ClipPlaybackSession::changed, [&] { ++changes; });
    // A playing change reported by the fake reaches the session's own changed signal once, and the
    // session then reports the clip as not playing.
    fake->reportPlaying(false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(session.isPlaying(first));
}

} // namespace
} // namespace quillmark
