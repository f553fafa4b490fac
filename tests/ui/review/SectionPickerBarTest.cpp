/*
 * Checks that the section picker bar offers one chip per section and marks the chip whose section
 * matches the project's In–Out range. Each test loads a project into the fixture's model, builds
 * the bar on that model and reads its chips back as text and "selected" flag. Clicks are routed to
 * the actions' selectSongSection callback. A project with no sections of its own is expected to
 * fall back to preset chips.
 */
#include <gtest/gtest.h>

#include "ui/kit/StudioPlainStyle.h"
#include "ui/review/SectionPickerBar.h"
#include "ui/review/SocialViewFixture.h"

namespace quillmark {
namespace {

class SectionPickerBarTest : public test::SocialViewTest {
  protected:
    // Builds a section by hand so each test can state its names and times inline.
    static SongSection section(const std::string& name, double start, double duration) {
        SongSection s;
        s.name = name;
        s.start = start;
        s.duration = duration;
        return s;
    }
    // Pairs each chip's label with its "selected" dynamic property, so one comparison checks both
    // order and selection.
    static std::vector<std::pair<QString, bool>> chipStates(const SectionPickerBar& bar) {
        std::vector<std::pair<QString, bool>> states;
        for (const StudioPlainButton* chip : bar.chips())
            states.emplace_back(chip->text(), chip->property("selected").toBool());
        return states;
    }
};

TEST_F(SectionPickerBarTest, ChipsFollowTheRangeAndClicksNameTheirSection) {
    QuillmarkProject project = projectWith({});
    // Three sections are stored, but the expectations below list only "All" and "Hook" chips, so
    // "Custom" is expected to get no chip.
    project.socialSections = {section("All", 0, 60), section("Hook", 20, 8), section("Custom", 3, 4)};
    AppState& model = start(project);
    std::vector<std::string> selected;
    SocialViewActions actions;
    // Records every section name the bar asks to select, in click order.
    actions.selectSongSection = [&](const std::string& name) { selected.push_back(name); };
    SectionPickerBar bar(model, actions);

    using States = std::vector<std::pair<QString, bool>>;
    EXPECT_EQ(chipStates(bar), (States{{"All", true}, {"Hook", false}})) << "no In–Out: only All";

    // 20.3 and 7.7 are close to Hook's 20 and 8 but not equal, so the bar is expected to match a
    // range within some tolerance rather than exactly.
    model.updateSelectedProject([](QuillmarkProject& p) {
        p.socialRangeStart = 20.3;
        p.socialRangeDuration = 7.7;
    });
    EXPECT_EQ(chipStates(bar), (States{{"All", false}, {"Hook", true}}));

    // Only the start changes: the duration is still 7.7, so the range becomes 3 to 10.7, which no
    // chip's section fits.
    model.updateSelectedProject([](QuillmarkProject& p) { p.socialRangeStart = 3; });
    EXPECT_EQ(chipStates(bar), (States{{"All", false}, {"Hook", false}}))
        << "a hand-set range matches nothing";

    // The chips of the last refresh are the only ones the row shows, even
    // before the event loop has deleted the old ones.
    bar.show();
    // Counts every StudioPlainButton child, including chips from earlier refreshes that may still
    // be waiting for deletion; only two visible ones means the stale chips are hidden.
    int shownChips = 0;
    for (const auto* chip : bar.findChildren<StudioPlainButton*>())
        shownChips += chip->isVisibleTo(&bar) ? 1 : 0;
    EXPECT_EQ(shownChips, 2);

    // Chip 1 is "Hook" by the order checked above, so the click should report exactly that name.
    bar.chips()[1]->click();
    EXPECT_EQ(selected, std::vector<std::string>{"Hook"});
    EXPECT_EQ(bar.chips()[0]->toolTip(), "Clear In–Out and use the full master");
    EXPECT_EQ(bar.chips()[1]->toolTip(), "Set In–Out to Hook");
}

TEST_F(SectionPickerBarTest, AProjectWithoutSectionsShowsItsPresetsDefaults) {
    AppState& model = start(projectWith({}));
    // Passes empty actions, because this test only reads the chips.
    SectionPickerBar bar(model, {});
    ASSERT_FALSE(bar.chips().empty());
    EXPECT_EQ(bar.chips().front()->text(), "All");
}

} // namespace
} // namespace quillmark
