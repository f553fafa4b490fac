// The Timeline tab over a real model.

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QSignalSpy>

#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/player/ClipViewsFixture.h"
#include "ui/review/ActionTimeline.h"

namespace quillmark {
namespace {

// Every beat made here lasts 4 seconds with the same audio energy; the stills become its linked
// frames and the lyric its transcript, empty unless given.
ActionBeat beat(double start, VisualAction action, std::vector<Uuid> stills, std::string lyric = {}) {
    ActionBeat made;
    made.start = start;
    made.duration = 4;
    made.action = action;
    made.linkedFrameIDs = std::move(stills);
    made.transcript = std::move(lyric);
    made.audioEnergy = 0.649;
    return made;
}

// Reuses the clip views fixture for its start and clipProject helpers.
class ActionTimelineTest : public test::ClipViewsTest {};

// The first beat links two stills and a lyric, the second none. Clicking the second row emits
// nothing; clicking the first emits stillChosen once, with only the first linked still.
TEST_F(ActionTimelineTest, ABeatWithStillsAsksForItsFirstStillAndOneWithoutDoesNothing) {
    QuillmarkProject project = clipProject({});
    const Uuid first = Uuid::random();
    project.actionBeats = {beat(0, VisualAction::performance, {first, Uuid::random()}, "we run"),
                           beat(4, VisualAction::establishing, {})};
    start(project);
    ActionTimeline timeline(*harness.model);
    timeline.resize(800, 600);
    timeline.show();
    EXPECT_EQ(timeline.summary()->text(), "Analyze a master to build the lyric and action timeline.");
    ASSERT_EQ(timeline.rows().size(), 2u);
    EXPECT_TRUE(timeline.beatList()->isVisible());
    // The row's accessible name joins the action, the beat's range label and "no lyric" when the
    // transcript is empty.
    EXPECT_EQ(timeline.rows()[1]->accessibleName().toStdString(),
              "Establishing at " + project.actionBeats[1].rangeLabel() + ", no lyric");

    QSignalSpy chosen(&timeline, &ActionTimeline::stillChosen);
    timeline.rows()[1]->click();
    EXPECT_EQ(chosen.count(), 0);
    timeline.rows()[0]->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].value<Uuid>(), first);

    // The same beats again build nothing new; new beats replace the rows.
    const auto rows = timeline.rows();
    // Emitting projectChanged with unchanged beats keeps the very same row objects; clearing the
    // beats then removes every row, hides the list and shows the empty message.
    emit harness.model->projectChanged(project.id);
    EXPECT_EQ(timeline.rows(), rows);
    harness.model->updateSelectedProject([](QuillmarkProject& edited) { edited.actionBeats.clear(); });
    EXPECT_TRUE(timeline.rows().empty());
    EXPECT_FALSE(timeline.beatList()->isVisible());
    EXPECT_EQ(timeline.emptyMessage()->text(), "No lyric or action groups yet. Click Analyze timeline.");
}

} // namespace
} // namespace quillmark
