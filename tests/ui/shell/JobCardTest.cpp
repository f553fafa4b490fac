// The job views around the stage: the skip and banner rules as tables, the
// progress card following a job of the real model (its status wraps, its
// buttons reach the model), the interrupted-job banner's buttons, and both
// drawn in light and dark ("shots/job-card-*.png", "shots/job-banner-*.png").

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>

#include "ToolbarTestSupport.h"
#include "app/pack/PackJobController.h"
#include "log/FailureTexts.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/BannerPills.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/shell/InterruptedJobBanner.h"
#include "ui/shell/JobCardRules.h"
#include "ui/shell/JobProgressCard.h"

namespace quillmark {
namespace {

std::vector<std::string> titles(const std::vector<PillButton*>& buttons) {
    std::vector<std::string> out;
    for (const PillButton* button : buttons)
        out.push_back(button->text().toStdString());
    return out;
}

// Each skippable step maps to its own button title and tooltip, and the wording differs per step:
// only the lyrics and clips texts mention clips already made, and only the clips text speaks of
// steps still waiting.
TEST(JobCardRules, SkipButtonsNameTheirStage) {
    struct Case {
        PackStepSkip step;
        SkipStepText text;
    };
    const std::vector<Case> cases{
        {PackStepSkip::stemSplit,
         {"Skip stem split", "Skips only the stem split. The rest of the job continues."}},
        {PackStepSkip::lyrics,
         {"Skip lyrics",
          "Skips only the lyrics. Stills and clips already made stay, and the pack continues."}},
        {PackStepSkip::scoring,
         {"Skip scoring", "Skips only the scoring. Stills already made stay, and the pack continues."}},
        {PackStepSkip::clips,
         {"Skip clips",
          "Skips the clips still waiting. Stills and clips already made stay, and the pack continues."}},
    };
    // Comparing the whole SkipStepText checks the title and the tooltip together for each row.
    for (const Case& c : cases)
        EXPECT_EQ(skipStepText(c.step), c.text);
}

// A non-empty status passes through unchanged; an empty one becomes "Working" and the job's range
// as mm:ss. With only sourceDuration 200 the range is 00:00 to 03:20 (200 s); with a social range
// of start 65 and duration 30 it is 01:05 to 01:35 (65 + 30 = 95 s).
TEST(JobCardRules, AnEmptyStatusShowsTheJobsRange) {
    QuillmarkProject project;
    project.sourceDuration = 200;
    EXPECT_EQ(progressCardStatus("Scoring stills 3 / 40", project), "Scoring stills 3 / 40");
    EXPECT_EQ(progressCardStatus("", project), "Working  00:00 / 03:20");
    project.socialRangeStart = 65;
    project.socialRangeDuration = 30;
    EXPECT_EQ(progressCardStatus("", project), "Working  01:05 / 01:35");
}

TEST(JobCardRules, BannerButtonsFollowTheMessageAndTheContinueFlags) {
    using B = BannerButton;
    // A copy of the unsupported-type text with its last character changed to '!', so the message
    // no longer equals the known text.
    std::string almost(FailureTexts::unsupportedType);
    almost.back() = '!';
    struct Case {
        std::string message;
        bool showsContinue, canContinue;
        std::vector<B> buttons;
    };
    // The conversion-steps button follows the message alone, and Continue or Retry follow the
    // flags. Retry appears only when continue is shown but not possible, and the altered message
    // with both flags false gets no buttons at all.
    const std::vector<Case> cases{
        {std::string(FailureTexts::unsupportedType), true, true, {B::openConversionSteps, B::continueJob}},
        {std::string(FailureTexts::unsupportedType), false, true, {B::openConversionSteps}},
        {almost, false, false, {}},
        {"Last job was interrupted.", true, false, {B::retryJob}},
        {"Last job was interrupted.", true, true, {B::continueJob}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bannerButtons(c.message, c.showsContinue, c.canContinue), c.buttons) << c.message;
}

class JobCardTest : public test::AppearanceRestoringTest {
  protected:
    // Builds a loaded model whose appearance engine really restyles the application and whose link
    // opener only records URLs in opened. The empty project gives updateSelectedProject a selected
    // project to change.
    AppState& start() {
        AppServices services;
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        services.seams.openURL = [this](const std::string& url) { opened.push_back(url); };
        AppState& model = harness.startLoaded(services);
        model.addEmptyProject();
        return model;
    }
    // Every URL handed to the model's link opener, in call order.
    std::vector<std::string> opened;
};

TEST_F(JobCardTest, TheCardFollowsTheJobAndItsCancelStopsIt) {
    AppState& model = start();
    AnalyzingProgressCard card(model);
    EXPECT_TRUE(card.isHidden()); // idle: no card

    // Putting the selected project into the analyzing phase is enough to show the card; the card
    // reads progress straight from the project.
    model.updateSelectedProject([](QuillmarkProject& project) {
        project.phase = JobPhase::analyzing;
        project.progress = 0.4;
    });
    EXPECT_FALSE(card.isHidden());
    EXPECT_DOUBLE_EQ(card.progress(), 0.4);
    EXPECT_EQ(titles(card.buttons()), std::vector<std::string>{"Cancel"});

    // A skippable step adds a second button after Cancel; ASSERT stops the test before
    // buttons()[1] is read if it is missing.
    model.packJob().setSkippableStep(PackStepSkip::scoring);
    ASSERT_EQ(titles(card.buttons()), (std::vector<std::string>{"Cancel", "Skip scoring"}));
    EXPECT_EQ(card.buttons()[1]->toolTip(),
              "Skips only the scoring. Stills already made stay, and the pack continues.");

    // A long status wraps inside the card and is never cut.
    const std::string status = "Scoring stills from the master while the song's sections are measured, "
                               "frame 412 of 2,880, with faces and scene tags";
    model.setStatus(status);
    // Sized at maxWidth with the matching height-for-width so the long status can wrap; adjustSize
    // must then keep the card within maxWidth.
    card.resize(AnalyzingProgressCard::maxWidth, card.heightForWidth(AnalyzingProgressCard::maxWidth));
    card.adjustSize();
    // The label keeps the full text, so nothing is elided.
    EXPECT_EQ(card.statusText().toStdString(), status);
    EXPECT_LE(card.width(), AnalyzingProgressCard::maxWidth);
    // Only printed with the failure below, as the card's own line height.
    const int oneLine = card.fontMetrics().height();
    card.show();
    // The label gets its final geometry only after the card is shown and layout events have run.
    test::runPendingEvents();
    // findChild returns the first QLabel below the card, taken here as the status label.
    const auto* statusLabel = card.findChild<QLabel*>();
    ASSERT_TRUE(statusLabel);
    // At least two lines tall, allowing one pixel of rounding, which proves the status wrapped.
    EXPECT_GE(statusLabel->height(), 2 * QFontMetrics(statusLabel->font()).height() - 1) << oneLine;

    // Cancel leaves the analyzing phase, sets the interrupted message and hides the card.
    test::mouseClick(*card.buttons()[0]);
    EXPECT_NE(model.selectedProject()->phase, JobPhase::analyzing);
    EXPECT_EQ(model.statusMessage(), AppState::interruptedMessage);
    EXPECT_TRUE(card.isHidden());
}

TEST_F(JobCardTest, TheBannerOffersItsButtonsInOrderAndCallsThem) {
    AppState& model = start();
    int continued = 0, retried = 0;
    // The first lambda counts Continue clicks and the second counts Retry clicks, as the checks
    // below show.
    InterruptedJobBannerFields fields{std::string(FailureTexts::unsupportedType), true, true,
                                      [&] { ++continued; }, [&] { ++retried; }};
    InterruptedJobBanner banner(model, fields);
    // Order matters: the conversion-steps button comes before Continue.
    ASSERT_EQ(titles(banner.buttons()), (std::vector<std::string>{"Open conversion steps", "Continue"}));
    test::mouseClick(*banner.buttons()[0]);
    test::mouseClick(*banner.buttons()[1]);
    // The help page goes through the model's link opener, never straight to the desktop.
    EXPECT_EQ(opened, std::vector<std::string>{QuillmarkLinks::converterURL()});
    EXPECT_EQ(continued, 1);

    fields.message = "Last job was interrupted.";
    fields.canContinue = false;
    // setFields rebuilds the buttons for the new message and flags; pending events run before the
    // new buttons are read.
    banner.setFields(fields);
    test::runPendingEvents();
    ASSERT_EQ(titles(banner.buttons()), std::vector<std::string>{"Retry"});
    test::mouseClick(*banner.buttons()[0]);
    // Retry calls only its own callback: Continue stays at one and no further URL is opened.
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(banner.message(), "Last job was interrupted.");
}

TEST_F(JobCardTest, CardAndBannerDrawInTheStudioRolesInBothAppearances) {
    AppState& model = start();
    model.updateSelectedProject([](QuillmarkProject& project) {
        project.phase = JobPhase::analyzing;
        project.progress = 0.55;
        project.sourceDuration = 212;
    });
    // A status with counts and a time range, plus a skippable step, gives the card two buttons for
    // the pictures.
    model.setStatus("Scoring stills  124 / 300  01:54 / 03:32");
    model.packJob().setSkippableStep(PackStepSkip::scoring);
    AnalyzingProgressCard card(model);
    card.resize(AnalyzingProgressCard::maxWidth, card.heightForWidth(AnalyzingProgressCard::maxWidth));
    // Empty callbacks, since this banner is only drawn.
    InterruptedJobBanner banner(model, {std::string(FailureTexts::unsupportedType), true, true, {}, {}});
    // heightForWidth can return a non-positive value when the banner has no height-for-width, so
    // the size hint's height is used then.
    banner.resize(720,
                  banner.heightForWidth(720) > 0 ? banner.heightForWidth(720) : banner.sizeHint().height());
    card.show();
    banner.show();

    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        // The model passes the change to the applyApplicationAppearance engine set up in start,
        // which restyles the whole application.
        model.setAppearance(appearance);
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage cardPicture = card.grab().toImage();
        const QImage bannerPicture = banner.grab().toImage();
        test::saveShot(cardPicture, dark ? "job-card-dark.png" : "job-card-light.png");
        test::saveShot(bannerPicture, dark ? "job-banner-dark.png" : "job-banner-light.png");

        // Six pixels down at the horizontal middle is inside the card's fill rather than on its
        // edge.
        EXPECT_TRUE(test::nearColor(cardPicture.pixelColor(card.width() / 2, 6),
                                    studioRoleColor(StudioRole::card, dark)));
        EXPECT_TRUE(test::nearColor(bannerPicture.pixelColor(banner.width() / 2, 4),
                                    studioRoleColor(StudioRole::card, dark)));
        // The bar's done part is gold, its rest the track.
        const QRect bar = card.layout()->itemAt(0)->geometry();
        EXPECT_TRUE(test::nearColor(cardPicture.pixelColor(bar.left() + bar.width() / 4, bar.center().y()),
                                    studioRoleColor(StudioRole::accent, dark)));
        EXPECT_TRUE(test::nearColor(cardPicture.pixelColor(bar.right() - 6, bar.center().y()),
                                    studioRoleColor(StudioRole::track, dark)));
    }
}

} // namespace
} // namespace quillmark
