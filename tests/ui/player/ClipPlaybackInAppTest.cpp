/*
 * Launches the whole application with a loaded library and plays a clip through the application's
 * one ClipPlaybackSession. It then switches the main window's content from the clip section to the
 * lyrics section and checks that the session has dropped its current and loaded clip and that its
 * controller is no longer playing. The same session object is still returned afterwards.
 */
#include <gtest/gtest.h>

#include "app/AppState.h"

#include "ui/player/ClipPlaybackSession.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/shell/AppFixture.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"

namespace quillmark {
namespace {

class ClipPlaybackInAppTest : public test::AppTest {};

TEST_F(ClipPlaybackInAppTest, TheAppsOneSessionStopsWhenTheWindowLeavesTheClipsTab) {
    QuillmarkApp& started = launchLoaded();
    ClipPlaybackSession& session = started.clipPlayback();
    ContentView& content = *started.mainWindow().content();
    content.setSelection(ReviewSection::motion);
    const Uuid clip = Uuid::random();
    // play(id, file, start, duration) starts the clip at 1 s for 2 s.
    session.play(clip, temp.home() / "clip.mp4", 1, 2);
    ASSERT_EQ(session.motionID(), clip);

    // Leaving the clip section alone must stop playback; nothing here calls stop.
    content.setSelection(ReviewSection::lyrics);
    EXPECT_EQ(session.motionID(), std::nullopt);
    EXPECT_EQ(session.loadedID(), std::nullopt);
    EXPECT_FALSE(session.controller().isPlaying());
    EXPECT_EQ(&started.clipPlayback(), &session) << "one session for the whole run";
}

} // namespace
} // namespace quillmark
