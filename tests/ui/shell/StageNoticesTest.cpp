// The rows under the stage's picture in the window: the notice strip's
// banner and plain note as the status line and the project change, the path
// card's close for good, and the player's 4K notice.

#include <gtest/gtest.h>

#include "model/Preferences.h"
#include "ui/kit/BannerPills.h"
#include "ui/kit/StudioText.h"
#include "ui/shell/InterruptedJobBanner.h"
#include "ui/shell/StageFixture.h"
#include "ui/shell/StageNoticeStrip.h"
#include "ui/shell/StagePathCard.h"

namespace quillmark {
namespace {

// Gathers the banner's button texts in the banner's own order, so one comparison checks the whole
// set of offered actions, for example exactly {"Continue"}.
QStringList buttonTitles(const InterruptedJobBanner& banner) {
    QStringList titles;
    for (const PillButton* button : banner.buttons())
        titles << button->text();
    return titles;
}

class StageNoticesTest : public test::StageTest {};

TEST_F(StageNoticesTest, TheStripFollowsTheStatusLineByItsKindAndHidesForABusyProject) {
    QM_REQUIRE_FFMPEG();
    open({masteredProject("Notices")});
    StageNoticeStrip& strip = *stage().noticeStrip();
    EXPECT_FALSE(strip.isVisible());

    // Each status change is read only after runPendingEvents, which gives the strip time to react
    // to the model before the test looks at it.
    model().setStatus(interruptedJobMessage, StatusNotice::interruptedJob);
    test::runPendingEvents();
    ASSERT_TRUE(strip.isVisible());
    ASSERT_NE(strip.banner(), nullptr);
    EXPECT_EQ(strip.banner()->message(), "Last job was interrupted.");
    EXPECT_EQ(buttonTitles(*strip.banner()), QStringList{"Continue"});

    // The audioRepair kind switches the strip from a banner to a plain note: banner() becomes null
    // and note() carries the status text unchanged.
    model().setStatus("This file's audio is Opus. The audio was made playable.", StatusNotice::audioRepair);
    test::runPendingEvents();
    EXPECT_EQ(strip.banner(), nullptr);
    ASSERT_NE(strip.note(), nullptr);
    EXPECT_EQ(strip.note()->text(), "This file's audio is Opus. The audio was made playable.");

    // The fourKUpscale kind hides the whole strip, because the player shows that text itself.
    model().setStatus("2\u00d7 upscale stays off on a 4K master until you turn it on.",
                      StatusNotice::fourKUpscale);
    test::runPendingEvents();
    EXPECT_FALSE(strip.isVisible()) << "the player shows that one";

    // A plain status is set first, so the strip hides here only because the selected project
    // turned busy (phase analyzing).
    model().setStatus("Saved.");
    model().updateSelectedProject([](QuillmarkProject& project) { project.phase = JobPhase::analyzing; });
    test::runPendingEvents();
    EXPECT_FALSE(strip.isVisible());
}

TEST_F(StageNoticesTest, ClosingThePathCardKeepsItAwayForThatMasterAndTheFourKNoticeClosesToo) {
    QM_REQUIRE_FFMPEG();
    QuillmarkProject project = masteredProject("Fresh");
    // 3840×2160 makes this a 4K master, so the player below is expected to show its 4K notice next
    // to the path card.
    project.sourceWidth = 3840;
    project.sourceHeight = 2160;
    open({project});
    MasterPlayer* player = waitForPlayer();
    ASSERT_NE(player, nullptr);
    StagePathCard& card = *stage().pathCard();
    ASSERT_TRUE(card.isVisible());
    ASSERT_EQ(card.lines().size(), 3u);
    EXPECT_EQ(card.lines()[0]->text(),
              "Drop \u2192 mark In/Out \u2192 Run pack \u2192 Reveal in file manager.");
    // Closing records a dismissal keyed by the project id and pathCardSignature in the standard
    // defaults, so the card stays hidden for this master beyond this window.
    card.closeButton()->click();
    test::runPendingEvents();
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(
        isDeskNoticeDismissed(project.id, false, pathCardSignature(project), UserDefaults::standard()));

    EXPECT_EQ(player->fourKText(), "2\u00d7 upscale stays off on a 4K master until you turn it on.");
    // The player's close control is found as a child widget; clicking it empties fourKText rather
    // than leaving the old text.
    auto* close = player->findChild<NoticeCloseButton*>();
    ASSERT_NE(close, nullptr);
    close->click();
    test::runPendingEvents();
    EXPECT_EQ(player->fourKText(), "");
}

} // namespace
} // namespace quillmark
