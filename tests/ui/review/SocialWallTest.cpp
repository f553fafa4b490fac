/*
 * Checks how the social wall turns the selected project's versions into phone cards and keeps them
 * in step with the model, the scroll position and the review focus. The fixture's actions filter
 * out one chosen version and count how often the wall asks for the filter, so tests can see when
 * the list is read again. Long walls of 200 versions show that cards are built only near the view
 * and are reused by id after model changes. A recording poster loader notes which posters were
 * asked for and whether any was decoded on the GUI thread.
 */
#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QThread>

#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/review/PhoneCard.h"
#include "ui/review/SocialViewFixture.h"
#include "ui/review/SocialWall.h"

namespace quillmark {
namespace {

class SocialWallTest : public test::SocialViewTest {
  protected:
    // The filter drops whichever version hiddenID names and counts each call in filterReads, so a
    // test can change what is shown and see each re-read.
    SocialViewActions recordingActions() {
        SocialViewActions actions;
        actions.toggleSocialVersion = [this](const Uuid& id) { toggled.push_back(id); };
        actions.visibleSocialVersions = [this](const std::vector<SocialVersion>& versions) {
            ++filterReads;
            std::vector<SocialVersion> shown;
            for (const SocialVersion& version : versions)
                if (version.id != hiddenID)
                    shown.push_back(version);
            return shown;
        };
        return actions;
    }

    std::vector<Uuid> toggled;
    // The one version the filter hides; tests set it before the wall reads the list.
    Uuid hiddenID;
    int filterReads = 0;
};

// A long wall, each version with a poster of its own.
std::vector<SocialVersion> longWall(int count) {
    // Starts 2 s apart and a distinct poster path per index, so each requested poster names the
    // card it belongs to.
    std::vector<SocialVersion> versions;
    for (int index = 0; index < count; ++index) {
        versions.push_back(test::socialVersion(index * 2.0));
        versions.back().posterPath = "/stills/" + std::to_string(index) + ".jpg";
    }
    return versions;
}

// Paints posters like the colour loader and notes which it was asked for and
// whether any was decoded on the GUI thread.
class RecordingPosterLoader {
  public:
    // The loader can be called from worker threads, so the path set and the flag are updated under
    // the mutex.
    PosterLoader loader() {
        return [this](const std::string& path, int size, std::stop_token stop) {
            {
                const std::lock_guard lock(mutex_);
                paths_.insert(path);
                // Sticky: once any decode runs on the application's thread the flag stays true.
                onGuiThread_ = onGuiThread_ || QThread::currentThread() == qApp->thread();
            }
            return test::colourPosterLoader()(path, size, stop);
        };
    }
    // Returns a copy taken under the lock, so callers compare it without holding the mutex.
    std::set<std::string> paths() const {
        const std::lock_guard lock(mutex_);
        return paths_;
    }
    bool decodedOnGuiThread() const {
        const std::lock_guard lock(mutex_);
        return onGuiThread_;
    }

  private:
    // Mutable so the const getters can lock it.
    mutable std::mutex mutex_;
    std::set<std::string> paths_;
    bool onGuiThread_ = false;
};

// The set of posters the built cards should have asked for, to compare with what the loader saw.
std::set<std::string> posterPaths(const std::vector<PhoneCard*>& cards) {
    std::set<std::string> paths;
    for (PhoneCard* card : cards)
        paths.insert(card->version().posterPath);
    return paths;
}

bool postersLoaded(const std::vector<PhoneCard*>& cards) {
    return std::all_of(cards.begin(), cards.end(),
                       [](PhoneCard* card) { return card->preview().poster().has_value(); });
}

TEST_F(SocialWallTest, OneCardPerVisibleVersionWithItsLyricRecipeNoteAndBadge) {
    SocialVersion first = test::socialVersion(10.1);
    // 10.1 and 10.2 fall in the same half second of the recipe key, so first and twin share a
    // recipe.
    SocialVersion twin = test::socialVersion(10.2); // same half second of the recipe key
    SocialVersion fresh = test::socialVersion(20, CaptionStyle::poster);
    fresh.isFresh = true;
    SocialVersion silent = test::socialVersion(50, CaptionStyle::block);
    AppState& model = start(projectWith({first, twin, fresh, silent}));
    // The twin is hidden from the wall but is still expected to count when the shared-recipe note
    // is worked out.
    hiddenID = twin.id;

    SocialWall wall(model, recordingActions(), test::colourPosterLoader());
    wall.resize(900, 700);
    wall.show();

    ASSERT_EQ(wall.cards().size(), 3u) << "the version hidden by the search gets no card";
    PhoneCard* card = wall.card(first.id);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->showsSharedRecipeNote()) << "its twin is hidden but still counts";
    // First starts at 10.1, inside the transcript line that runs from 10 for 4 s.
    EXPECT_EQ(card->lyricText(), "we run until the morning");
    EXPECT_FALSE(card->showsFreshBadge());
    EXPECT_TRUE(wall.card(fresh.id)->showsFreshBadge());
    EXPECT_FALSE(wall.card(fresh.id)->showsSharedRecipeNote());
    // 50 s is past every transcript line, which end at 3, 14 and 34 s, so the card shows the
    // no-lyric text.
    EXPECT_EQ(wall.card(silent.id)->lyricText(), "No lyric on this cut");

    wall.card(silent.id)->keepButton().click();
    EXPECT_EQ(toggled, std::vector<Uuid>{silent.id});

    // A review change that touches neither filter (download progress, the
    // desk's notice) reads nothing again.
    const int reads = filterReads;
    // A change to a review field the filter does not use; the wall should skip the filter on this
    // signal.
    ++AppStateTestAccess::review(model).deskNoticeRevision;
    emit model.reviewChanged();
    EXPECT_EQ(filterReads, reads);

    // Moving the hidden id alone does nothing until a filter input changes and reviewChanged
    // fires.
    hiddenID = first.id; // a new search text; the model announces it
    AppStateTestAccess::review(model).libraryQuery = "morning";
    emit model.reviewChanged();
    EXPECT_EQ(filterReads, reads + 1);
    // First is now hidden and the twin is back, so the card count stays at 3.
    EXPECT_EQ(wall.cards().size(), 3u);
    EXPECT_EQ(wall.card(first.id), nullptr);
}

TEST_F(SocialWallTest, OnlyOneCardPlaysAndAnAV1MasterPlaysNone) {
    SocialVersion a = test::socialVersion(10);
    SocialVersion b = test::socialVersion(30);
    QuillmarkProject project = projectWith({a, b});
    AppState& model = start(project);
    SocialWall wall(model, recordingActions(), test::colourPosterLoader());
    wall.resize(900, 700);
    wall.show();

    // Play is exclusive: starting b stops a, and clicking b again pauses it, leaving nothing
    // playing.
    wall.card(a.id)->playButton().click();
    EXPECT_EQ(wall.playingID(), a.id);
    wall.card(b.id)->playButton().click();
    EXPECT_EQ(wall.playingID(), b.id);
    EXPECT_EQ(wall.card(a.id)->playButton().text(), "Play");
    EXPECT_EQ(wall.card(b.id)->playButton().text(), "Pause");
    wall.card(b.id)->playButton().click();
    EXPECT_EQ(wall.playingID(), std::nullopt);

    // An AV1 master disables every play button, and togglePlaying called directly is ignored too.
    model.updateSelectedProject([](QuillmarkProject& p) { p.sourceIsAV1 = true; });
    StudioPlainButton& play = wall.card(a.id)->playButton();
    EXPECT_FALSE(play.isEnabled());
    EXPECT_EQ(play.toolTip(), "AV1 master.");
    wall.togglePlaying(a);
    EXPECT_EQ(wall.playingID(), std::nullopt);
}

TEST_F(SocialWallTest, ScrollsTheFocusedCardToTheCentreAndIgnoresOtherFocus) {
    std::vector<SocialVersion> versions;
    for (int index = 0; index < 12; ++index)
        versions.push_back(test::socialVersion(index * 10.0));
    AppState& model = start(projectWith(versions));
    SocialWall wall(model, recordingActions(), test::colourPosterLoader());
    // 460 wide fits two columns, so twelve versions make six rows and the wall can scroll.
    wall.resize(460, 600); // two columns, six rows
    wall.show();
    test::runPendingEvents();
    ASSERT_EQ(wall.verticalScrollBar()->value(), 0);

    // A focus id that names no version must not move the wall.
    AppStateTestAccess::review(model).reviewFocusID = Uuid::random(); // a still, say
    emit model.reviewChanged();
    test::runPendingEvents();
    EXPECT_EQ(wall.verticalScrollBar()->value(), 0);

    // Index 6 is row 3, column 0 of the two-column grid.
    const Uuid target = versions[6].id;
    AppStateTestAccess::review(model).reviewFocusID = target;
    emit model.reviewChanged();
    test::runPendingEvents();
    PhoneCard* card = wall.card(target);
    // Card geometry is in the scrolled content's coordinates, so subtracting the scroll value
    // gives its place in the viewport; 2 pixels of slack allow for rounding.
    const int centreInView = card->geometry().center().y() - wall.verticalScrollBar()->value();
    EXPECT_GT(wall.verticalScrollBar()->value(), 0);
    EXPECT_NEAR(centreInView, wall.viewport()->height() / 2, 2);
}

TEST_F(SocialWallTest, BuildsOnlyTheCardsNearTheViewAndTheNextOnesAsItScrolls) {
    AppState& model = start(projectWith(longWall(200)));
    RecordingPosterLoader posters;
    SocialWall wall(model, recordingActions(), posters.loader());
    wall.resize(460, 600); // two columns, not two rows of phones in view
    wall.show();
    test::runPendingEvents();

    ASSERT_EQ(wall.versions().size(), 200u);
    std::vector<PhoneCard*> first = wall.cards();
    ASSERT_GE(first.size(), 2u);
    // Two columns and at most four rows built: the rows in view plus one row of margin above and
    // below.
    EXPECT_LE(first.size(), 8u) << "the rows in view and one row of margin each side";
    for (std::size_t index = 0; index < first.size(); ++index)
        EXPECT_EQ(first[index]->version().id, wall.versions()[index].id) << "the top of the grid, in order";
    // Posters are asked for only after cards are built, so the test waits for all of them before
    // comparing paths.
    ASSERT_TRUE(test::runEventsUntil([&] { return postersLoaded(first); }));
    EXPECT_EQ(posters.paths(), posterPaths(first)) << "no poster is read for a card not built";

    QScrollBar& bar = *wall.verticalScrollBar();
    // Jumps via the middle to the bottom, so the middle rows are passed over without being in view
    // once the events run.
    bar.setValue(bar.maximum() / 2);
    bar.setValue(bar.maximum());
    test::runPendingEvents();
    const std::vector<PhoneCard*> scrolled = wall.cards();
    ASSERT_NE(wall.card(wall.versions().back().id), nullptr) << "the bottom row is built once scrolled to";
    // Index 60 is row 30, far from both the top and the bottom, so it stays unbuilt.
    EXPECT_EQ(wall.card(wall.versions()[60].id), nullptr) << "rows scrolled past are not built";
    EXPECT_LE(scrolled.size(), 3 * first.size());
    for (PhoneCard* card : first)
        EXPECT_EQ(wall.card(card->version().id), card) << "a built card is kept";
    // Building the bottom rows can change the content height and so the maximum; scrolling to the
    // bottom again lines up the real last row.
    bar.setValue(bar.maximum()); // the built rows' real height may differ from the one reserved
    const PhoneCard* last = wall.card(wall.versions().back().id);
    const int lastBottomInView = last->mapTo(wall.viewport(), QPoint(0, last->height())).y();
    // The last built card is expected to end 24 pixels above the viewport's bottom, so no space is
    // reserved below the built rows.
    EXPECT_EQ(lastBottomInView, wall.viewport()->height() - 24) << "the grid ends with its built rows";
    ASSERT_TRUE(test::runEventsUntil([&] { return postersLoaded(scrolled); }));
    EXPECT_EQ(posters.paths(), posterPaths(scrolled));
    // Every decode so far ran off the GUI thread.
    EXPECT_FALSE(posters.decodedOnGuiThread());
}

TEST_F(SocialWallTest, KeepsACardByIdAcrossModelChangesAndDropsADeletedVersionsCard) {
    const std::vector<SocialVersion> versions = longWall(200);
    AppState& model = start(projectWith(versions));
    SocialWall wall(model, {}, test::colourPosterLoader());
    wall.resize(460, 600);
    wall.show();
    test::runPendingEvents();
    // A QPointer so the test can see the card destroyed rather than only dropped from the wall's
    // lookup.
    const QPointer<PhoneCard> gone = wall.card(versions[0].id);
    PhoneCard* kept = wall.card(versions[1].id);
    ASSERT_TRUE(gone && kept);

    SocialVersion fresh = test::socialVersion(500);
    fresh.isFresh = true;
    // One version removed and one added keeps the total at 200, and the first remaining version
    // becomes kept.
    model.updateSelectedProject([&](QuillmarkProject& project) {
        project.socialVersions.erase(project.socialVersions.begin());
        project.socialVersions[0].isKept = true;
        project.socialVersions.push_back(fresh); // fresh first: every card moves on one place
    });
    // Runs deferred deletions now, so a card released with deleteLater is gone before gone is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The same card object is reused for the surviving id and shows the updated version.
    EXPECT_EQ(wall.card(versions[1].id), kept);
    EXPECT_TRUE(kept->version().isKept) << "a kept card shows the changed version";
    EXPECT_EQ(wall.card(versions[0].id), nullptr);
    EXPECT_TRUE(gone.isNull()) << "the deleted version's card is destroyed";
    ASSERT_NE(wall.card(fresh.id), nullptr);
    // The fresh version is expected at the front of the wall even though it was appended last.
    EXPECT_EQ(wall.cards().front(), wall.card(fresh.id));
    EXPECT_EQ(wall.versions().size(), 200u);
}

TEST_F(SocialWallTest, AWiderWallKeepsTheCardsInViewInViewAndBuildsItsNewColumns) {
    AppState& model = start(projectWith(longWall(200)));
    SocialWall wall(model, {}, test::colourPosterLoader());
    wall.resize(460, 600); // two columns
    wall.show();
    QScrollBar& bar = *wall.verticalScrollBar();
    bar.setValue(bar.maximum() / 2);
    test::runPendingEvents();
    // A card is in view when its geometry meets the viewport's rectangle placed at the current
    // scroll value in content coordinates; a card not built never is.
    const auto inView = [&](const PhoneCard* card) {
        const QRect shown(0, bar.value(), wall.viewport()->width(), wall.viewport()->height());
        return card && shown.intersects(card->geometry());
    };
    const auto topCard =
        std::find_if(wall.versions().begin(), wall.versions().end(),
                     [&](const SocialVersion& version) { return inView(wall.card(version.id)); });
    ASSERT_NE(topCard, wall.versions().end());
    const std::size_t topIndex = static_cast<std::size_t>(topCard - wall.versions().begin());

    // Five columns now, so every index moves to a new row and column.
    wall.resize(1000, 600); // five columns
    test::runPendingEvents();
    EXPECT_TRUE(inView(wall.card(topCard->id))) << "what was at the top of the view stays in view";
    // The first index of the top card's row in the five-column grid; for index 97 that is 95, and
    // the check covers 95 to 99.
    const std::size_t rowStart = topIndex / 5 * 5;
    for (std::size_t index = rowStart; index < rowStart + 5; ++index)
        EXPECT_NE(wall.card(wall.versions()[index].id), nullptr) << "its whole new row is built";
}

TEST_F(SocialWallTest, FocusOnACardFarDownBuildsItAndCentresIt) {
    const std::vector<SocialVersion> versions = longWall(200);
    AppState& model = start(projectWith(versions));
    SocialWall wall(model, recordingActions(), test::colourPosterLoader());
    wall.resize(460, 600);
    wall.show();
    test::runPendingEvents();
    // Index 151 is row 75 of two columns, far below the first view, so it has no card yet.
    const Uuid target = versions[151].id;
    ASSERT_EQ(wall.card(target), nullptr);

    AppStateTestAccess::review(model).reviewFocusID = target;
    emit model.reviewChanged();
    test::runPendingEvents();

    PhoneCard* card = wall.card(target);
    ASSERT_NE(card, nullptr);
    const int centreInView = card->geometry().center().y() - wall.verticalScrollBar()->value();
    EXPECT_NEAR(centreInView, wall.viewport()->height() / 2, 2);
    // Only the rows around the target are built, not those between it and the top.
    EXPECT_EQ(wall.card(versions[80].id), nullptr) << "the rows between stay unbuilt";
    EXPECT_LE(wall.cards().size(), 16u);
}

} // namespace
} // namespace quillmark
