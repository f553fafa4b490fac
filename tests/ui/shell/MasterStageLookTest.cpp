// The Desk's stage in both appearances: a master playing with its In–Out
// range, and the other states (no master, opening, a master that cannot
// play with a still, an AV1 master, the notices). The pictures are kept
// under the build folder (and in $QM_SHOT_DIR when set) to look at.

#include <cstdlib>

#include <QImage>
#include <gtest/gtest.h>

#include "app/pack/PackJobController.h"
#include "ui/kit/ScrubStrip.h"
#include "ui/kit/StudioPalette.h"
#include "ui/player/PlayerLayerView.h"
#include "ui/review/StillThumbnail.h"
#include "ui/shell/StageFixture.h"
#include "ui/shell/StageNoticeStrip.h"
#include "ui/shell/StageOpeningView.h"
#include "ui/shell/StagePathCard.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Stage fixture with helpers to take pictures, switch the appearance and read pixels of a widget
// inside the window picture.
class MasterStageLookTest : public test::StageTest {
  protected:
    // Runs events for 150 ms so layout and painting settle, grabs the whole window, and writes it
    // as a PNG. The PNG goes into "shots" under the working folder, and also into QM_SHOT_DIR when
    // that is set and not empty. Folders are created as needed, and the picture is returned for
    // pixel checks.
    QImage shot(const std::string& name) {
        test::runEventsFor(std::chrono::milliseconds(150));
        const QImage picture = window->grab().toImage();
        std::vector<fs::path> folders{fs::current_path() / "shots"};
        if (const char* folder = std::getenv("QM_SHOT_DIR"); folder && *folder)
            folders.emplace_back(folder);
        for (const fs::path& folder : folders) {
            fs::create_directories(folder);
            picture.save(QString::fromStdString((folder / (name + ".png")).string()));
        }
        return picture;
    }

    // The appearance goes through the model, and pending events are run so widgets repaint before
    // the next picture.
    void setAppearance(bool dark) {
        model().setAppearance(dark ? QuillmarkAppearance::dark : QuillmarkAppearance::light);
        test::runPendingEvents();
    }

    // Maps a widget-local point into window coordinates, then scales it by the device pixel ratio
    // because the grabbed image is in device pixels. For example, (3, 3) at ratio 2 lands at twice
    // the window-relative point.
    QColor at(const QImage& picture, QWidget& widget, QPoint point) {
        return picture.pixelColor(widget.mapTo(window.get(), point) * picture.devicePixelRatio());
    }

    // Renders one 640x360 frame of the named lavfi source into a JPEG in the temporary home, and
    // returns a still at the given time that points at it.
    CandidateFrame stillOf(const std::string& source, double at) {
        CandidateFrame still;
        still.timestamp = at;
        still.thumbnailPath =
            test::makeMedia(temp.home(), source + ".jpg",
                            {"-f", "lavfi", "-i", source + "=size=640x360", "-frames:v", "1"})
                .string();
        return still;
    }
};

TEST_F(MasterStageLookTest, TheDeskPlayingAMasterWithItsInOutRange) {
    QM_REQUIRE_FFMPEG();
    stageLinks.makeController = nullptr; // the desktop's own player
    // Six seconds of test pattern with a 440 Hz tone, in H.264 and AAC; -shortest ends the file at
    // the shorter stream.
    master = test::makeMedia(temp.home(), "master.mp4",
                             {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=6", "-f", "lavfi",
                              "-i", "sine=frequency=440:duration=6", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                              "-c:a", "aac", "-shortest"});
    QuillmarkProject project = masteredProject("Nova Lights");
    project.song = "Night Drive";
    project.sourceWidth = 640;
    project.sourceHeight = 360;
    // Six seconds, matching the length of the generated file.
    project.sourceDuration = 6;
    open({project});
    window->resize(1480, 920);
    MasterPlayer* player = waitForPlayer();
    ASSERT_NE(player, nullptr);
    // The range 1 s to 3 s, which the range text below shows as In 00:01 and Out 00:03.
    model().packJob().setSocialRange(1, 3, true);
    // Plays until a frame has been drawn and the time is past 0.5 s, then pauses, so both
    // appearances are taken of the same still picture.
    player->controller().togglePlayback();
    ASSERT_TRUE(test::runEventsUntil([&] { return !player->pictureView()->currentFrame().isNull(); },
                                     std::chrono::seconds(20)));
    ASSERT_TRUE(test::runEventsUntil([&] { return player->controller().currentSeconds() > 0.5; },
                                     std::chrono::seconds(20)));
    player->controller().togglePlayback();
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        const QImage picture = shot(std::string("desk-playing-") + (dark ? "dark" : "light"));
        ScrubStrip& strip = *player->strip();
        // The x of 2 s lies inside the 1 to 3 s range, so the middle of the strip there must be
        // gold.
        EXPECT_EQ(at(picture, strip, QPoint(int(strip.xOf(2)), strip.height() / 2)).rgb(),
                  StudioPalette::gold().rgb())
            << "the gold range";
        // The picture area's corner, outside the video, shows the picture background.
        EXPECT_EQ(at(picture, *player->pictureArea(), QPoint(3, 3)).rgb(),
                  StudioPalette::pictureBackground().rgb());
        EXPECT_EQ(player->rangeText(), "In 00:01  \u2013  Out 00:03");
    }
}

// Each state is reached by selecting one of the five projects in turn, in both appearances.
TEST_F(MasterStageLookTest, TheOtherStatesOfTheStage) {
    QM_REQUIRE_FFMPEG();
    QuillmarkProject fresh = masteredProject("Path Card");
    QuillmarkProject failing = masteredProject("Cannot Play");
    // A still at 8 s gives the unplayable master a picture to stand in.
    failing.frames = {stillOf("mandelbrot", 8)};
    QuillmarkProject av1 = masteredProject("AV1 Master");
    av1.sourceIsAV1 = true;
    QuillmarkProject opening = masteredProject("Opening");
    // The indices used below rely on this order: 0 Empty, 1 Path Card, 2 Cannot Play, 3 AV1
    // Master, 4 Opening.
    open({test::namedProject("Empty"), fresh, failing, av1, opening});
    window->resize(1480, 920);
    for (const bool dark : {false, true}) {
        const std::string look = dark ? "dark" : "light";
        setAppearance(dark);

        // The unnamed project has no media, so the stage is empty and the picture background is
        // all that shows.
        model().setSelectedProjectID(model().projects()[0].id);
        test::runPendingEvents();
        QImage picture = shot("stage-empty-" + look);
        EXPECT_EQ(stage().content(), StageContent::empty);
        EXPECT_EQ(at(picture, *stage().pictureArea(), QPoint(20, 20)).rgb(),
                  StudioPalette::pictureBackground().rgb());

        // The opening state is forced by clearing the preview URL and setting the preparation
        // fields directly. Emitting changed makes the stage read them again.
        model().setSelectedProjectID(model().projects()[4].id);
        test::runPendingEvents();
        AppStateTestAccess::master(model()).resolvedPreviewURL.reset();
        AppStateTestAccess::master(model()).masterPrepareActive = true;
        AppStateTestAccess::master(model()).masterPrepareProgress = 0.4;
        AppStateTestAccess::master(model()).masterPrepareMessage = "Making a preview of this master.";
        emit model().master().changed();
        picture = shot("stage-opening-" + look);
        ASSERT_EQ(stage().content(), StageContent::opening);
        EXPECT_EQ(stage().openingView()->message(), "Making a preview of this master.");
        // Cleared after the picture, so the later selections are not held in the opening state.
        AppStateTestAccess::master(model()).masterPrepareActive = false;

        // A fresh readable master with the path card, and an interrupted job's banner.
        model().setSelectedProjectID(model().projects()[1].id);
        MasterPlayer* player = waitForPlayer();
        ASSERT_NE(player, nullptr);
        // An interrupted-job status puts a banner in the notice strip next to the path card.
        model().setStatus(interruptedJobMessage, StatusNotice::interruptedJob);
        test::runPendingEvents();
        picture = shot("stage-notices-" + look);
        EXPECT_TRUE(stage().pathCard()->isVisible());
        ASSERT_NE(stage().noticeStrip()->banner(), nullptr);
        EXPECT_TRUE(stage().noticeStrip()->isVisible());
        EXPECT_EQ(at(picture, *stage().pathCard(), QPoint(stage().pathCard()->width() - 80, 4)).rgb(),
                  StudioPalette::panel().rgb());
        // Clearing the status keeps the banner out of the later pictures.
        model().setStatus("");

        // A master that cannot play: the nearest still stands in.
        model().setSelectedProjectID(model().projects()[2].id);
        player = waitForPlayer();
        ASSERT_NE(player, nullptr);
        // The fake backend reports a failed load, so the player cannot preview and falls back to
        // the project's still at 8 s.
        fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{true, "unreadable"}});
        ASSERT_TRUE(test::runEventsUntil([&] { return player->controller().cannotPreview(); }));
        ASSERT_TRUE(test::runEventsUntil([&] { return player->still()->image().has_value(); }));
        picture = shot("stage-cannot-preview-still-" + look);
        EXPECT_TRUE(player->still()->isVisible());

        // An AV1 master this computer cannot decode, without stills.
        model().setSelectedProjectID(model().projects()[3].id);
        player = waitForPlayer();
        ASSERT_NE(player, nullptr);
        // The failure carries an empty text, yet the player still shows a message and the AV1
        // cannot-decode caption, since this project has no still.
        fake->reportStatus({MediaItemStatus::Kind::failed, 0, MediaFailure{true, ""}});
        ASSERT_TRUE(test::runEventsUntil([&] { return player->controller().cannotPreview(); }));
        picture = shot("stage-av1-" + look);
        EXPECT_EQ(player->captionText(), "This computer cannot decode this AV1 master.");
        EXPECT_FALSE(player->messageText().isEmpty());
    }
}

} // namespace
} // namespace quillmark
