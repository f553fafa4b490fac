/*
 * Checks that the recipe bar's chip groups edit the project's caption styles, fonts and pacing,
 * and that its buttons start packs and expand the groups. A chip is found by group and label
 * through the bar's chip lookup, clicked, and the result read back from the stored project. The
 * fixture's actions record every pack job the bar starts, so a test can compare what "Add
 * versions" asked for. The groups are hidden until the toggle expands the bar.
 */
#include <gtest/gtest.h>

#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/review/SocialRecipeBar.h"
#include "ui/review/SocialViewFixture.h"

namespace quillmark {
namespace {

class SocialRecipeBarTest : public test::SocialViewTest {
  protected:
    // Records each job sent to startPack in jobs instead of running it.
    SocialViewActions spyingActions() {
        SocialViewActions actions;
        actions.startPack = [this](const PackJob& job) { jobs.push_back(job); };
        return actions;
    }
    // The ASSERT only leaves this helper on a missing chip, so the calling test goes on and fails
    // at its next check.
    void click(SocialRecipeBar& bar, const char* group, const char* label) {
        StudioPlainButton* chip = bar.chip(group, label);
        ASSERT_NE(chip, nullptr) << group << " " << label;
        chip->click();
    }

    std::vector<PackJob> jobs;
};

TEST_F(SocialRecipeBarTest, ChipClicksApplyTheListRuleAndAreSaved) {
    QuillmarkProject project = projectWith({test::socialVersion(10)});
    // Starts with Clean as the only enabled caption style, so the first click tests the rule for
    // the last enabled entry.
    project.enabledCaptionStyles = {CaptionStyle::clean};
    AppState& model = start(project);
    SocialRecipeBar bar(model, spyingActions());
    bar.setExpanded(true);

    click(bar, "Captions", "Clean");
    EXPECT_EQ(stored().enabledCaptionStyles, std::vector{CaptionStyle::clean}) << "the last one stays on";
    // start() clears updatedAt, so any non-default date here was set by the click itself.
    EXPECT_NE(stored().updatedAt, Date{}) << "stamped even when the rule changed nothing";
    EXPECT_TRUE(harness.waitForSaveSleeper());

    // Block on, then Clean off leaves only Block; Clean on again gives Block then Clean.
    click(bar, "Captions", "Block");
    click(bar, "Captions", "Clean");
    EXPECT_EQ(stored().enabledCaptionStyles, std::vector{CaptionStyle::block});
    click(bar, "Captions", "Clean");
    EXPECT_EQ(stored().enabledCaptionStyles, (std::vector{CaptionStyle::block, CaptionStyle::clean}));

    // The chip labelled "New York" is expected to drop serif from the enabled fonts.
    click(bar, "Fonts", "New York");
    EXPECT_EQ(std::count(stored().enabledCaptionFonts.begin(), stored().enabledCaptionFonts.end(),
                         CaptionFont::serif),
              0);

    // Pacing is one choice: picking Energy after Smart replaces the value and moves the selected
    // mark.
    click(bar, "Pacing", "Smart");
    EXPECT_EQ(stored().socialPacing, BeatPacing::smart);
    click(bar, "Pacing", "Energy");
    EXPECT_EQ(stored().socialPacing, BeatPacing::energy);
    EXPECT_TRUE(bar.chip("Pacing", "Energy")->property("selected").toBool());
    EXPECT_FALSE(bar.chip("Pacing", "Smart")->property("selected").toBool());

    // Chip edits change only the settings for the next pack, not the versions already made.
    EXPECT_EQ(stored().socialVersions, project.socialVersions) << "cards on the wall never change";
}

TEST_F(SocialRecipeBarTest, AddVersionsShowsWithAMasterAndAsksOnlyForNewVersions) {
    AppState& model = start(projectWith({}));
    SocialRecipeBar bar(model, spyingActions());
    bar.show();
    // With no source bookmark the project has no master, so there is nothing to add versions from.
    EXPECT_TRUE(bar.addVersionsButton()->isHidden());

    model.updateSelectedProject([](QuillmarkProject& p) {
        // Any non-empty bookmark counts as a master for this check.
        p.sourceBookmark = std::vector<std::uint8_t>{1, 2};
    });
    ASSERT_FALSE(bar.addVersionsButton()->isHidden());
    bar.addVersionsButton()->click();
    // A default job with only socialAdd set, so the button is expected to request nothing else.
    PackJob onlyAdd;
    onlyAdd.socialAdd = true;
    EXPECT_EQ(jobs, std::vector{onlyAdd});
}

TEST_F(SocialRecipeBarTest, TheToggleShowsAndHidesTheGroups) {
    AppState& model = start(projectWith({}));
    SocialRecipeBar bar(model, spyingActions());
    bar.show();
    // The collapsed bar names what its hidden groups are for; the same button then offers to hide
    // them.
    EXPECT_EQ(bar.toggleButton()->text(), "Filters for next Add versions");
    EXPECT_FALSE(bar.chip("Looks", "Film")->isVisible());
    bar.toggleButton()->click();
    EXPECT_EQ(bar.toggleButton()->text(), "Hide filters");
    EXPECT_TRUE(bar.chip("Looks", "Film")->isVisible());
}

} // namespace
} // namespace quillmark
