#include <gtest/gtest.h>

#include <QScrollBar>

#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "ui/review/PhoneCard.h"
#include "ui/review/SocialViewFixture.h"
#include "ui/review/SocialWall.h"
#include "ui/shell/StudioPlainStyle.h"

namespace quillmark {
namespace {

class SocialWallTest : public test::SocialViewTest {
  protected:
    SocialViewActions recordingActions() {
        SocialViewActions actions;
        actions.toggleSocialVersion = [this](const Uuid& id) { toggled.push_back(id); };
        actions.visibleSocialVersions = [this](const std::vector<SocialVersion>& versions) {
            std::vector<SocialVersion> shown;
            for (const SocialVersion& version : versions)
                if (version.id != hiddenID)
                    shown.push_back(version);
            return shown;
        };
        return actions;
    }

    std::vector<Uuid> toggled;
    Uuid hiddenID;
};

TEST_F(SocialWallTest, OneCardPerVisibleVersionWithItsLyricRecipeNoteAndBadge) {
    SocialVersion first = test::socialVersion(10.1);
    SocialVersion twin = test::socialVersion(10.2); // same half second of the recipe key
    SocialVersion fresh = test::socialVersion(20, CaptionStyle::poster);
    fresh.isFresh = true;
    SocialVersion silent = test::socialVersion(50, CaptionStyle::block);
    AppState& model = start(projectWith({first, twin, fresh, silent}));
    hiddenID = twin.id;

    SocialWall wall(model, recordingActions(), test::colourPosterLoader());
    wall.resize(900, 700);
    wall.show();

    ASSERT_EQ(wall.cards().size(), 3u) << "the version hidden by the search gets no card";
    PhoneCard* card = wall.card(first.id);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->showsSharedRecipeNote()) << "its twin is hidden but still counts";
    EXPECT_EQ(card->lyricText(), "we run until the morning");
    EXPECT_FALSE(card->showsFreshBadge());
    EXPECT_TRUE(wall.card(fresh.id)->showsFreshBadge());
    EXPECT_FALSE(wall.card(fresh.id)->showsSharedRecipeNote());
    EXPECT_EQ(wall.card(silent.id)->lyricText(), "No lyric on this cut");

    wall.card(silent.id)->keepButton().click();
    EXPECT_EQ(toggled, std::vector<Uuid>{silent.id});

    hiddenID = first.id; // a new search text; the model announces it
    emit model.reviewChanged();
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

    wall.card(a.id)->playButton().click();
    EXPECT_EQ(wall.playingID(), a.id);
    wall.card(b.id)->playButton().click();
    EXPECT_EQ(wall.playingID(), b.id);
    EXPECT_EQ(wall.card(a.id)->playButton().text(), "Play");
    EXPECT_EQ(wall.card(b.id)->playButton().text(), "Pause");
    wall.card(b.id)->playButton().click();
    EXPECT_EQ(wall.playingID(), std::nullopt);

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
    wall.resize(460, 600); // two columns, six rows
    wall.show();
    test::runPendingEvents();
    ASSERT_EQ(wall.verticalScrollBar()->value(), 0);

    AppStateTestAccess::review(model).reviewFocusID = Uuid::random(); // a still, say
    emit model.reviewChanged();
    test::runPendingEvents();
    EXPECT_EQ(wall.verticalScrollBar()->value(), 0);

    const Uuid target = versions[6].id;
    AppStateTestAccess::review(model).reviewFocusID = target;
    emit model.reviewChanged();
    test::runPendingEvents();
    PhoneCard* card = wall.card(target);
    const int centreInView = card->geometry().center().y() - wall.verticalScrollBar()->value();
    EXPECT_GT(wall.verticalScrollBar()->value(), 0);
    EXPECT_NEAR(centreInView, wall.viewport()->height() / 2, 2);
}

} // namespace
} // namespace quillmark
