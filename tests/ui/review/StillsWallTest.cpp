// The stills wall over a real model: a long wall builds only the cards near
// the view and releases far ones with their pictures (keeping their version
// choice), a focused still far down is built and centred, Shift-click
// carries each tab's own order, a keep toggle updates the card in place, the
// empty texts as a table and the empty state with "Show all stills", and the
// Hero wall drawn in light and dark ("shots/stills-wall-*.png").

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include "CardInput.h"
#include "HeldPictureLoader.h"
#include "support/AppStateTestAccess.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/review/EmptyListText.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionEmptyState.h"
#include "ui/review/StillsWall.h"
#include "ui/review/StillsWallRules.h"
#include "ui/shell/ToolbarTestSupport.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Each row is traced through emptyListText: a query of only whitespace counts as none and gives
// the default, a query is trimmed before it is quoted ("  sunset " is shown as “sunset”), and a
// fresh-only pass wins over any query. The fresh text keeps only the exact noun "clips"; "hero
// stills" and "Clips" both come back as stills.
TEST(StillsWallRules, EmptyListTexts) {
    struct Case {
        std::string noun;
        std::string query;
        bool fresh;
        std::string text;
    };
    const std::vector<Case> cases{
        {"stills", "", false, "Default."},
        {"stills", " \n\t ", false, "Default."},
        {"hero stills", "  sunset ", false,
         "No hero stills match “sunset”. The list above searches the whole project."},
        {"stills", "sunset", true, "No new stills in this pass."},
        {"hero stills", "", true, "No new stills in this pass."},
        {"clips", "x", true, "No new clips in this pass."},
        {"Clips", "", true, "No new stills in this pass."},
    };
    // The noun and query are streamed after each check so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(emptyListText("Default.", c.noun, c.query, c.fresh), c.text) << c.noun << "|" << c.query;
}

// Column width is the inner width shared out after gaps, then held between 220 and 320. Rows are
// tested against two reaches: the build band and a wider keep reach.
TEST(StillsWallRules, ColumnsAndBands) {
    EXPECT_EQ(stillsWallColumns(1000), (GridColumns{4, 226})) << "(1000 - 48 - 3 × 16) / 4";
    // Only the count is asserted here; by the same formula four columns would come to (900 - 48 -
    // 48) / 4 = 201, under the 220 floor shown below, so three remain.
    EXPECT_EQ(stillsWallColumns(900).count, 3);
    // (400 - 48) / 1 = 352, which the 320 ceiling cuts down.
    EXPECT_EQ(stillsWallColumns(400), (GridColumns{1, 320})) << "one column, never wider than 320";
    // (100 - 48) / 1 = 52, which the 220 floor lifts.
    EXPECT_EQ(stillsWallColumns(100), (GridColumns{1, 220})) << "never narrower than 220";
    // A 600-high view at 1000 reaches 1600; half a view more on each side spans 700 to 1900, so a
    // row starting at 1300 is built.
    EXPECT_TRUE(rowInBuildBand(1300, 200, 1000, 600));
    EXPECT_FALSE(rowInBuildBand(1900, 200, 1000, 600)) << "below half a view under the view";
    // A row at 2500 is outside the build band but still inside the keep reach. A card built there
    // is neither rebuilt nor released until it passes the wider bound.
    EXPECT_FALSE(rowBeyondKeepReach(2500, 200, 1000, 600));
    EXPECT_TRUE(rowBeyondKeepReach(2900, 200, 1000, 600));
    // A row far above the view is released just as one far below is.
    EXPECT_TRUE(rowBeyondKeepReach(-500, 200, 1000, 600));
}

// Each test writes a one-project library and starts the loaded model through the harness. Cards
// get their pictures from a held loader that answers only when the test says so.
class StillsWallTest : public test::AppearanceRestoringTest {
  protected:
    // The project is always named "Wall" and holds the given frames. The appearance hook sends the
    // model's appearance changes to the studio appearance, so later setAppearance calls repaint
    // the walls. The returned model is owned by the harness.
    AppState& start(std::vector<CandidateFrame> frames) {
        QuillmarkProject project = test::namedProject("Wall");
        project.frames = std::move(frames);
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        AppServices services;
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        return harness.startLoaded(services);
    }

    // Stills a second apart; every third a fresh one, scores falling.
    static std::vector<CandidateFrame> stills(int count) {
        // Thumbnail paths point at a folder that does not exist, so every picture a card shows
        // comes from the held loader. Sharpness runs from 1.0 at index 0 down to 0.5 at index 150
        // of 300.
        std::vector<CandidateFrame> frames(static_cast<std::size_t>(count));
        for (int index = 0; index < count; ++index) {
            CandidateFrame& still = frames[static_cast<std::size_t>(index)];
            still.id = Uuid::random();
            still.timestamp = index;
            still.isFresh = index % 3 == 0;
            still.scores.sharpness = 1.0 - index / double(count);
            still.thumbnailPath = "/nowhere/" + std::to_string(index) + ".jpg";
        }
        return frames;
    }

    // The focus is written straight into the review state. reviewChanged is then raised so every
    // wall reacts as it would to a real focus change.
    void focus(AppState& model, const Uuid& id) {
        AppStateTestAccess::review(model).reviewFocusID = id;
        emit model.reviewChanged();
    }

    // Requests are kept in the order they were asked, and each keeps its stop token.
    test::HeldPictureLoader pictures;
};

TEST_F(StillsWallTest, ALongWallBuildsFewCardsAndReleasesFarOnes) {
    // 300 stills at four columns make 75 rows, far more than one 800-high view holds.
    AppState& model = start(stills(300));
    StillsWall wall(model, ReviewSection::social, nullptr, pictures.loader());
    wall.resize(1000, 800);
    wall.show();
    test::runPendingEvents();
    // The wall's frames list holds every still even though only a few cards are built.
    ASSERT_EQ(wall.frames().size(), 300u);
    const std::vector<FrameCard*> first = wall.cards();
    ASSERT_GE(first.size(), 6u);
    EXPECT_LE(first.size(), 30u) << "the rows in view and half a view either side";
    // The loader's count equals the card count, so no picture is requested for an unbuilt row.
    EXPECT_EQ(pictures.count(), first.size()) << "a picture is asked for each built card only";
    pictures.answerAll(Qt::darkCyan);
    ASSERT_TRUE(test::runEventsUntil([&] {
        return std::all_of(first.begin(), first.end(),
                           [](FrameCard* card) { return card->picture()->image(); });
    }));

    const Uuid top = first.front()->stillID();
    // A QPointer drops to null once the card object is deleted, which is how the release is
    // observed.
    const QPointer<FrameCard> topCard = first.front();
    QScrollBar& bar = *wall.scrollArea()->verticalScrollBar();
    bar.setValue(bar.maximum() / 2);
    // Requests beyond the first batch belong to the middle rows built by this scroll.
    const std::size_t asked = pictures.count();
    EXPECT_GT(asked, first.size()) << "the middle rows ask for theirs";
    EXPECT_EQ(wall.card(top), nullptr) << "cards far above are released";
    // A released card goes through deferred deletion, so those events are flushed before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(topCard.isNull());
    EXPECT_LE(wall.cards().size(), 40u);

    // Scrolling on before the middle's pictures land stops their loads.
    std::vector<std::size_t> middle;
    // Requests are indexed in the order they were asked, so indexes from first.size() up to asked
    // are the middle cards' loads.
    for (std::size_t index = first.size(); index < asked; ++index)
        middle.push_back(index);
    // Jumping to the bottom releases the middle cards before any of their pictures have been
    // answered.
    bar.setValue(bar.maximum());
    for (std::size_t index : middle)
        EXPECT_TRUE(pictures.request(index).stop.stop_requested()) << "a load for a released card runs on";
    // These answers arrive after the cards that asked for them are gone.
    pictures.answerAll(Qt::darkRed); // late answers for the released cards change nothing
    test::runEventsFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(pictures.paintedOnGuiThread);
}

TEST_F(StillsWallTest, AFocusFarDownIsBuiltAndCentredAndOtherFocusScrollsNothing) {
    const std::vector<CandidateFrame> frames = stills(300);
    AppState& model = start(frames);
    StillsWall wall(model, ReviewSection::social, nullptr, pictures.loader());
    wall.resize(1000, 800);
    wall.show();
    test::runPendingEvents();
    // Index 250 sits in row 62 of four columns, far below the band built for the top of the wall.
    const Uuid target = wall.frames()[250].id;
    ASSERT_EQ(wall.card(target), nullptr);

    focus(model, target);
    // The focus change is only handled on the next event turn, so just after the signal the card
    // is still unbuilt.
    EXPECT_EQ(wall.card(target), nullptr) << "the scroll waits for the next turn";
    ASSERT_TRUE(test::runEventsUntil([&] { return wall.card(target) != nullptr; }));
    // One more pass lets the scroll and layout settle before the card's position is measured.
    test::runPendingEvents();
    const FrameCard* card = wall.card(target);
    const QWidget* viewport = wall.scrollArea()->viewport();
    // The card's centre is mapped into viewport coordinates. A 2-pixel tolerance covers rounding
    // in the centring.
    const int centre = card->mapTo(viewport, card->rect().center()).y();
    EXPECT_NEAR(centre, viewport->height() / 2, 2);

    const int value = wall.scrollArea()->verticalScrollBar()->value();
    // A random id matches no card on this wall, so the scroll position must not move.
    focus(model, Uuid::random()); // a clip, or a still filtered out
    test::runPendingEvents();
    EXPECT_EQ(wall.scrollArea()->verticalScrollBar()->value(), value);
}

TEST_F(StillsWallTest, ShiftClickFollowsEachTabsOrderAndKeepTogglesUpdateInPlace) {
    std::vector<CandidateFrame> frames = stills(6);
    // Frame 4 is the hero, so the hero wall orders it differently from the plain stills wall.
    frames[4].isHero = true;
    AppState& model = start(frames);
    // Each wall has its own selection, so each Shift range is worked out over that wall's own
    // order.
    ReviewSelection heroPicks(model);
    ReviewSelection stillPicks(model);
    StillsWall hero(model, ReviewSection::hero, &heroPicks, pictures.loader());
    StillsWall all(model, ReviewSection::social, &stillPicks, pictures.loader());
    for (StillsWall* wall : {&hero, &all}) {
        wall->resize(1000, 900);
        wall->show();
    }
    test::runPendingEvents();
    // Ctrl-click the second still in time, Shift-click the fifth.
    for (StillsWall* wall : {&hero, &all}) {
        FrameCard* from = wall->card(frames[1].id);
        FrameCard* to = wall->card(frames[4].id);
        ASSERT_TRUE(from && to);
        // Clicks land on the caption's centre. Ctrl sets the anchor and Shift then extends the
        // range to the second card.
        test::clickWith(*from, from->caption()->geometry().center(), Qt::ControlModifier);
        test::clickWith(*to, to->caption()->geometry().center(), Qt::ShiftModifier);
    }
    // Returns the inclusive run of ids between a and b in the given order, whichever comes first.
    // It uses a set so the comparison ignores order, and it expects both ids to be present.
    const auto between = [](const std::vector<Uuid>& order, const Uuid& a, const Uuid& b) {
        auto first = std::find(order.begin(), order.end(), a);
        auto last = std::find(order.begin(), order.end(), b);
        if (first > last)
            std::swap(first, last);
        return std::set<Uuid>(first, last + 1);
    };
    EXPECT_EQ(heroPicks.gridSelection(), between(hero.orderedIDs(), frames[1].id, frames[4].id));
    EXPECT_EQ(stillPicks.gridSelection(), between(all.orderedIDs(), frames[1].id, frames[4].id));
    // Moving the hero in one order changes which stills lie between the same two ends.
    EXPECT_NE(heroPicks.gridSelection(), stillPicks.gridSelection()) << "the hero leads its wall";
    // In time order frame 2 lies between frames 1 and 4, and the card's own inputs carry the pick.
    EXPECT_TRUE(all.card(frames[2].id)->inputs().isGridSelected) << "picks are drawn on the cards";

    // A keep toggle focuses the still and keeps its card widget.
    FrameCard* before = all.card(frames[3].id);
    // The keep toggle marks the still selected and focuses it.
    before->keepButton()->click();
    // The same pointer comes back, so the card was updated in place, not rebuilt.
    EXPECT_EQ(all.card(frames[3].id), before) << "the kept still's card stays the same widget";
    EXPECT_TRUE(before->inputs().frame.isSelected);
    EXPECT_EQ(before->keepButton()->accessibleName(), "Keep frame");
    EXPECT_TRUE(before->inputs().isFocused);

    // A plain click inspects through the selection.
    FrameCard* other = all.card(frames[5].id);
    // A click with no modifier sets the inspected frame through the selection, not a grid pick.
    test::clickWith(*other, other->caption()->geometry().center());
    EXPECT_EQ(stillPicks.inspectedFrameID(), frames[5].id);
}

TEST_F(StillsWallTest, AReleasedCardsVersionChoiceIsKept) {
    std::vector<CandidateFrame> frames = stills(300);
    // Real image files give the card a thumbnail and a rescued version to step between.
    const fs::path thumbnail = temp.home() / "first.jpg";
    const fs::path rescued = temp.home() / "first-creative.png";
    QImage(16, 9, QImage::Format_RGB32).save(QString::fromStdString(thumbnail.string()));
    QImage(16, 9, QImage::Format_RGB32).save(QString::fromStdString(rescued.string()));
    frames[0].thumbnailPath = thumbnail.string();
    frames[0].rescuedPath = rescued.string();
    AppState& model = start(frames);
    StillsWall wall(model, ReviewSection::social, nullptr, pictures.loader());
    wall.resize(1000, 800);
    wall.show();
    test::runPendingEvents();
    FrameCard* card = wall.card(frames[0].id);
    ASSERT_NE(card, nullptr);
    // With a rescued path present the card opens on the creative upscale; one step forward reaches
    // the original.
    EXPECT_EQ(card->versionLabel().badge, "Creative upscale");
    card->stepVersion(+1);
    EXPECT_EQ(card->versionLabel().badge, "Original");

    QScrollBar& bar = *wall.scrollArea()->verticalScrollBar();
    // At the bottom, the first row is beyond keep reach and its card is released.
    bar.setValue(bar.maximum());
    ASSERT_EQ(wall.card(frames[0].id), nullptr);
    bar.setValue(0);
    ASSERT_NE(wall.card(frames[0].id), nullptr);
    // This card is a new widget, so the "Original" badge has to be read back from a choice stored
    // outside the card.
    EXPECT_EQ(wall.card(frames[0].id)->versionLabel().badge, "Original") << "the arrows' choice came back";
}

TEST_F(StillsWallTest, FilteredToNothingShowsTheEmptyStateAndShowAll) {
    std::vector<CandidateFrame> frames = stills(4);
    // With no fresh stills, turning on the fresh-only filter hides all four.
    for (CandidateFrame& still : frames)
        still.isFresh = false;
    AppState& model = start(frames);
    StillsWall wall(model, ReviewSection::social, nullptr, pictures.loader());
    wall.resize(900, 700);
    wall.show();
    // Checked at once without running events: the empty state starts hidden while there are
    // stills.
    EXPECT_FALSE(wall.emptyState()->isVisible());

    // Both filters are on; the message follows the fresh-only text, as in the table row where
    // fresh wins over "sunset".
    model.setShowFreshOnly(true);
    model.setLibraryQuery("night");
    EXPECT_TRUE(wall.frames().empty());
    EXPECT_TRUE(wall.emptyState()->isVisible());
    EXPECT_EQ(wall.emptyState()->message(), "No new stills in this pass.");
    // All four stills exist but are hidden by the filters, which is what makes the Show-all button
    // appear.
    EXPECT_EQ(wall.hiddenStillCount(), 4u);
    ASSERT_TRUE(wall.showAllButton()->isVisible());
    // The click has to clear both filters before the wall refills.
    wall.showAllButton()->click();
    EXPECT_FALSE(model.review().showFreshOnly);
    EXPECT_EQ(model.review().libraryQuery, "") << "both filters are cleared";
    EXPECT_EQ(wall.frames().size(), 4u);
    EXPECT_FALSE(wall.emptyState()->isVisible());

    // With no frames at all the empty state shows, but nothing is hidden, so there is no Show-all
    // button.
    model.updateSelectedProject([](QuillmarkProject& project) { project.frames.clear(); });
    EXPECT_TRUE(wall.emptyState()->isVisible());
    EXPECT_FALSE(wall.showAllButton()->isVisible()) << "nothing is hidden";
}

TEST_F(StillsWallTest, HeroWallAndEmptyWallLookInBothAppearances) {
    std::vector<CandidateFrame> frames = stills(9);
    // Frame 1 is hero and kept, frame 2 is kept and has two versions, frame 3 carries a lyric, and
    // frame 5 has a luma score below quality, so one wall shows each card state.
    frames[1].isHero = true;
    frames[1].isSelected = true;
    frames[2].isSelected = true;
    frames[3].lyric = "hold the line tonight";
    frames[5].scores.lumaMean = 0.01; // below quality
    const fs::path thumbnail = temp.home() / "versions.jpg";
    const fs::path rescued = temp.home() / "versions-creative.png";
    QImage(16, 9, QImage::Format_RGB32).save(QString::fromStdString(thumbnail.string()));
    QImage(16, 9, QImage::Format_RGB32).save(QString::fromStdString(rescued.string()));
    frames[2].thumbnailPath = thumbnail.string();
    frames[2].rescuedPath = rescued.string();
    AppState& model = start(frames);
    StillsWall wall(model, ReviewSection::hero, nullptr, pictures.loader());
    wall.resize(1100, 760);
    wall.show();
    // Frames 2 and 6 become grid-selected; the border check below reads frame 2's card.
    wall.setSelection(frames[3].id, {frames[2].id, frames[6].id});
    test::runPendingEvents();
    // Four colours cycle by request index so neighbouring cards differ in the shots. Each answer
    // is 640 × 360.
    const QColor colours[] = {QColor(70, 110, 150), QColor(170, 120, 80), QColor(90, 140, 90),
                              QColor(140, 90, 130)};
    for (std::size_t index = 0; index < pictures.count(); ++index)
        pictures.answer(index, colours[index % 4], {640, 360});
    ASSERT_TRUE(test::runEventsUntil([&] {
        const auto cards = wall.cards();
        return std::all_of(cards.begin(), cards.end(),
                           [](FrameCard* card) { return card->picture()->image(); });
    }));

    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        // Each appearance is grabbed after its repaint has run. The corner pixel at (6, 6) lies in
        // the margin and must match that mode's canvas colour.
        const QImage shot = wall.grab().toImage();
        test::saveShot(shot, dark ? "stills-wall-hero-dark.png" : "stills-wall-hero-light.png");
        EXPECT_TRUE(test::nearColor(shot.pixelColor(6, 6), studioRoleColor(StudioRole::canvas, dark)));
        // The grid-selected card's 2-pt accent border.
        const FrameCard* selected = wall.card(frames[2].id);
        ASSERT_NE(selected, nullptr);
        // The top-centre point of the selected card is mapped into wall coordinates. One pixel
        // below it falls inside the 2-pt border.
        const QPoint edge = selected->mapTo(&wall, QPoint(selected->width() / 2, 0));
        EXPECT_TRUE(test::nearColor(shot.pixelColor(edge.x(), edge.y() + 1),
                                    studioRoleColor(StudioRole::accent, dark)));
    }

    // A rubber band from the empty corner over the first row, mid-drag.
    ReviewSelection picks(model);
    // A second hero wall with its own selection, so the band picks are not mixed with the wall
    // above.
    StillsWall banded(model, ReviewSection::hero, &picks, pictures.loader());
    banded.resize(1100, 760);
    banded.show();
    test::runPendingEvents();
    pictures.answerAll(QColor(70, 110, 150));
    test::runEventsFor(std::chrono::milliseconds(20));
    QWidget& canvas = *banded.scrollArea()->widget();
    // The press lands at (8, 8) on the scroll area's canvas, outside any card, which starts a band
    // instead of a click.
    test::mouseAt(canvas, QEvent::MouseButtonPress, QPoint(8, 8), Qt::NoModifier);
    // A move with the left button held and no release keeps the band mid-drag for the shots.
    QMouseEvent move(QEvent::MouseMove, QPointF(620, 120), canvas.mapToGlobal(QPointF(620, 120)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    // At 1100 wide the formula gives four columns 251 wide, and a band out to x 620 covers the
    // first three cards of the top row.
    EXPECT_EQ(picks.gridSelection().size(), 3u) << "the band touches the first three cards";
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        test::saveShot(banded.grab().toImage(),
                       dark ? "stills-wall-marquee-dark.png" : "stills-wall-marquee-light.png");
    }
    // Releasing at the same point keeps the three picks the drag made.
    test::mouseAt(canvas, QEvent::MouseButtonRelease, QPoint(620, 120), Qt::NoModifier);
    EXPECT_EQ(picks.gridSelection().size(), 3u);

    // The same search empties the Stills wall of another window.
    StillsWall empty(model, ReviewSection::social, nullptr, pictures.loader());
    empty.resize(900, 520);
    empty.show();
    // Written straight into the review state with the signal raised by hand, as focus() does.
    AppStateTestAccess::review(model).libraryQuery = "sunset";
    emit model.reviewChanged();
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        const QImage emptyShot = empty.grab().toImage();
        test::saveShot(emptyShot, dark ? "stills-wall-empty-dark.png" : "stills-wall-empty-light.png");
        EXPECT_TRUE(test::nearColor(emptyShot.pixelColor(6, 6), studioRoleColor(StudioRole::canvas, dark)));
        // The stills are only hidden by the query, so Show all is offered in both modes.
        EXPECT_TRUE(empty.showAllButton()->isVisible());
    }
}

} // namespace
} // namespace quillmark
