// The pack preset control's button label and count steppers.

#include <gtest/gtest.h>

#include "ui/shell/PackPresetRules.h"

namespace quillmark {
namespace {

TEST(PackPresetRules, TheButtonShowsTheShortPresetName) {
    const std::pair<PackPreset, const char*> cases[] = {
        {PackPreset::full, "Everything"},
        {PackPreset::press, "Press Kit"},
        {PackPreset::social, "Social Rollout"},
        {PackPreset::wedding, "Wedding Gallery"},
    };
    for (const auto& [preset, value] : cases)
        EXPECT_EQ(presetButtonLabel(PackConfig(preset)), (SelectLabelText{"Pack", value}));
}

// Each case steps one row of a pack whose preset is passed as the row's preset, so the row counts
// as current and nothing is selected. Stills move by five and stop at 240 (238 + 1 step reports
// 240, 100 - 1 step reports 95, 3 - 1 step reports 0). Clips move by one (15 to 16) and stop at
// 40. Heroes hold at 0 and at 80.
TEST(PackPresetRules, StepsStopAtTheRowBoundsAndStillReport) {
    struct Case {
        const char* name;
        PackCountRow row;
        int start;
        int direction;
        int reported;
    };
    const Case cases[] = {
        {"stills up to the top", stillRow, 238, +1, 240},
        {"stills at the top", stillRow, 240, +1, 240},
        {"stills down by five", stillRow, 100, -1, 95},
        {"stills near the floor", stillRow, 3, -1, 0},
        {"heroes at the floor", heroRow, 0, -1, 0},
        {"heroes at the top", heroRow, 80, +1, 80},
        {"clips up one", clipRow, 15, +1, 16},
        {"clips at the top", clipRow, 40, +1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackConfig pack;
        // row.count is a pointer to a PackConfig member, so one case table can drive any count
        // field through the same row description.
        pack.*c.row.count = c.start;
        const CountAdjustment adjustment = adjustCount(pack, pack.preset, c.row, c.direction);
        EXPECT_FALSE(adjustment.select);
        // Starting from the seeded pack means every field other than the stepped count must come
        // back unchanged.
        PackConfig expected = pack;
        expected.*c.row.count = c.reported;
        EXPECT_EQ(adjustment.change, expected);
    }
}

// The edited hero count of 3 on the full pack is dropped. A step on a row of another preset starts
// from that preset's defaults, applies the step there, and names the preset to select.
TEST(PackPresetRules, ARowOfAnotherPresetSelectsItAndStartsFromItsDefaults) {
    PackConfig pack; // full
    pack.heroCount = 3;
    const CountAdjustment adjustment = adjustCount(pack, PackPreset::press, heroRow, +1);
    EXPECT_EQ(adjustment.select, PackPreset::press);
    PackConfig expected(PackPreset::press);
    expected.heroCount += 1;
    EXPECT_EQ(adjustment.change, expected);
    EXPECT_EQ(adjustment.change.preset, PackPreset::press);
}

// Stepping heroes reports every count clamped, not just the stepped one. Social 300 comes back as
// 240, motion -4 comes back as 0, heroes gain one, and the print flag is untouched.
TEST(PackPresetRules, CountsOutsideTheHardBoundsAreReportedClamped) {
    PackConfig pack;
    pack.socialCount = 300;
    pack.motionCount = -4;
    const PackConfig change = adjustCount(pack, pack.preset, heroRow, +1).change;
    EXPECT_EQ(change.socialCount, 240);
    EXPECT_EQ(change.motionCount, 0);
    EXPECT_EQ(change.heroCount, pack.heroCount + 1);
    EXPECT_EQ(change.includesPrint, pack.includesPrint);
}

} // namespace
} // namespace quillmark
