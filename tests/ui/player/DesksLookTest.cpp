#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "support/EventLoop.h"
#include "support/TranscriptBuilders.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/player/LyricCardList.h"
#include "ui/player/LyricLineCard.h"
#include "ui/player/LyricsDesk.h"
#include "ui/shell/ToolbarTestSupport.h"

namespace quillmark {
namespace {

// Draws both desks in the light and the dark appearance, checks the colours
// a studio sees first and keeps the pictures under "shots" (and in
// $QM_SHOT_DIR when set) to look at.
class DesksLookTest : public test::AppearanceRestoringTest {
  protected:
    AppState& start(QuillmarkProject project) {
        project.updatedAt = {};
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        AppServices services;
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        return harness.startLoaded(std::move(services));
    }

    QImage shot(QWidget& view, const std::string& name) {
        test::runPendingEvents();
        const QImage picture = view.grab().toImage();
        test::saveShot(picture, name + ".png");
        return picture;
    }

    void setAppearance(bool dark) {
        harness.model->setAppearance(dark ? QuillmarkAppearance::dark : QuillmarkAppearance::light);
        test::runPendingEvents();
    }
};

TEST_F(DesksLookTest, TheLyricsDeskDrawsItsCardsOnTheCanvasInBothAppearances) {
    QuillmarkProject project = test::namedProject("Lyrics");
    project.audioBookmark = std::vector<std::uint8_t>{1};
    project.transcriptStatus = TranscriptStatus::complete;
    project.transcript = {test::line(3.2, 2.4, "City lights are calling out my name"),
                          test::line(7.9, 3.0, "We run until the morning"), test::line(12.5, 15.0, ""),
                          test::line(59.6, 2.0, "Hold the line tonight")};
    AppState& model = start(project);
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        LyricsDesk desk(model);
        desk.resize(960, 620);
        desk.show();
        const QImage picture = shot(desk, dark ? "lyrics-desk-dark" : "lyrics-desk-light");
        EXPECT_EQ(picture.pixelColor(2, picture.height() - 3).rgb(), StudioPalette::canvas().rgb());
        LyricLineCard* card = desk.list().cards().front();
        const QPoint inside = card->mapTo(&desk, QPoint(card->width() / 2, card->height() - 4));
        EXPECT_TRUE(test::nearColor(picture.pixelColor(inside), StudioPalette::card()));
    }

    QuillmarkProject empty = test::namedProject("Empty");
    empty.audioBookmark = std::vector<std::uint8_t>{1};
    model.updateProject(
        project.id, [](QuillmarkProject& changed) { changed.transcript.clear(); }, ProjectSave::unsaved);
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        LyricsDesk desk(model);
        desk.resize(960, 420);
        desk.show();
        shot(desk, dark ? "lyrics-empty-dark" : "lyrics-empty-light");
    }
}

} // namespace
} // namespace quillmark
