// The clips list playing, the clip inspector and the timeline, drawn
// offscreen in both appearances. With QM_SHOT_DIR set the pictures are saved
// there to look at.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "support/EventLoop.h"
#include "support/KeyPresses.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/ClipViewsFixture.h"
#include "ui/player/MotionClipCard.h"
#include "ui/player/MotionInspector.h"
#include "ui/player/PlayerLayerView.h"
#include "ui/review/ActionTimeline.h"
#include "ui/review/ClipsList.h"
#include "ui/shell/KeyMonitor.h"

namespace quillmark {
namespace {

using test::clipAt;

class ClipViewsLookTest : public test::ClipViewsTest,
                          public ::testing::WithParamInterface<QuillmarkAppearance> {
  protected:
    void TearDown() override {
        if (harness.model)
            harness.model->setAppearance(appearanceBefore);
        QApplication::setPalette(paletteBefore);
    }

    QImage shot(QWidget& view, const std::string& name) {
        view.show();
        test::runPendingEvents();
        const QImage picture = view.grab().toImage();
        const std::string file =
            name + (GetParam() == QuillmarkAppearance::light ? "-light.png" : "-dark.png");
        if (const char* folder = std::getenv("QM_SHOT_DIR"); folder && *folder) {
            std::filesystem::create_directories(folder);
            picture.save(QString::fromStdString((std::filesystem::path(folder) / file).string()));
        }
        return picture;
    }

    const QPalette paletteBefore = QApplication::palette();
    const QuillmarkAppearance appearanceBefore = currentAppearance();
};

TEST_P(ClipViewsLookTest, ClipsPlayingTheInspectorAndTheTimeline) {
    const auto master = makeMaster();
    if (master.empty() || !playerCanDecode())
        GTEST_SKIP() << "ffmpeg and the player's H.264 decoder are needed for a playing clip";
    MotionCandidate playing = clipAt(0.5, 2, "Fast motion burst with the crowd");
    playing.includeLyrics = true;
    playing.isSelected = true;
    playing.isFresh = true;
    playing.tags = {"stage", "crowd"};
    MotionCandidate second = clipAt(2.5, 1.25, "Cinematic hold on the singer");
    MotionCandidate third = clipAt(3, 0.75, "Transition");
    QuillmarkProject project = clipProject({playing, second, third});
    NamedPerson ana;
    ana.name = "Ana";
    project.people = {ana};
    project.motions[0].personIDs = {ana.id};
    const Uuid linked = project.frames[0].id;
    ActionBeat beat;
    beat.start = 0.5;
    beat.duration = 2;
    beat.action = VisualAction::performance;
    beat.transcript = "city lights are calling";
    beat.audioEnergy = 0.649;
    beat.linkedFrameIDs = {linked};
    beat.linkedMotionIDs = {playing.id};
    ActionBeat quiet = beat;
    quiet.id = Uuid::random();
    quiet.start = 2.5;
    quiet.action = VisualAction::cinematicHold;
    quiet.transcript.clear();
    quiet.audioEnergy = 0.21;
    quiet.linkedFrameIDs.clear();
    project.actionBeats = {beat, quiet};
    project.transcriptStatus = TranscriptStatus::complete;
    AppState& model = start(project, master);
    model.setAppearance(GetParam());
    // The application's palette follows the appearance as the desktop's does.
    QApplication::setPalette(studioQPalette(GetParam() == QuillmarkAppearance::dark));

    ClipPlaybackSession session;
    LegacyClipNotice notice;
    ClipsList list(model, session, notice, {}, test::colourPosterLoader());
    list.resize(1180, 720);
    list.show();
    ASSERT_TRUE(test::runEventsUntil([&] { return list.card(playing.id) != nullptr; }));
    MotionClipCard* card = list.card(playing.id);
    for (const Uuid& id : list.shownIDs())
        if (MotionClipCard* other = list.card(id))
            test::runEventsUntil([other] { return other->poster().has_value(); });
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->posterView()->geometry().center());
    ASSERT_TRUE(test::runEventsUntil([&] { return !card->playerView()->currentFrame().isNull(); },
                                     std::chrono::seconds(20)));
    test::runEventsUntil([&] { return session.controller().currentSeconds() > 1.0; },
                         std::chrono::seconds(5));
    const QImage listShot = shot(list, "clips-playing");
    EXPECT_EQ(listShot.pixelColor(listShot.width() - 30, listShot.height() - 4).rgb(),
              StudioPalette::canvas().rgb());
    const QPoint cardInside = card->mapTo(&list, QPoint(card->width() - 30, card->height() - 10));
    EXPECT_EQ(listShot.pixelColor(cardInside).rgb(), StudioPalette::card().rgb());

    KeyMonitors keys;
    MotionInspector inspector(model, session, keys, playing.id, {});
    inspector.setMotion(playing.id, false, true);
    inspector.resize(960, 720);
    inspector.show();
    test::runEventsUntil([&] { return !inspector.playerView()->currentFrame().isNull(); });
    const QImage inspectorShot = shot(inspector, "inspector");
    EXPECT_EQ(inspectorShot.pixelColor(4, 4).rgb(), StudioPalette::canvas().rgb());
    const QPoint stageCorner = inspector.stage()->geometry().topLeft() + QPoint(20, 3);
    EXPECT_EQ(inspectorShot.pixelColor(stageCorner), QColor(Qt::black)) << "the stage letterboxes on black";

    ActionTimeline timeline(model);
    timeline.resize(900, 420);
    const QImage timelineShot = shot(timeline, "timeline");
    EXPECT_EQ(timelineShot.pixelColor(4, 4).rgb(), StudioPalette::canvas().rgb());
    ASSERT_EQ(timeline.rows().size(), 2u);
    const QPoint rowInside = timeline.rows()[0]->mapTo(&timeline, QPoint(timeline.rows()[0]->width() / 2, 6));
    EXPECT_EQ(timelineShot.pixelColor(rowInside).rgb(), StudioPalette::card().rgb());
}

INSTANTIATE_TEST_SUITE_P(Appearances, ClipViewsLookTest,
                         ::testing::Values(QuillmarkAppearance::light, QuillmarkAppearance::dark),
                         [](const auto& info) {
                             return std::string(info.param == QuillmarkAppearance::light ? "Light" : "Dark");
                         });

} // namespace
} // namespace quillmark
