// Which view each review tab shows, for no project, a project without a
// master and a project with one.

#include <gtest/gtest.h>

#include "ui/review/SectionHostRules.h"

namespace quillmark {
namespace {

// One row per tab gives the host expected for no project, for a project without a master and for
// one with a master. That is the order of sectionHost's two flags.
struct HostRow {
    ReviewSection section;
    SectionHost noProject;
    SectionHost withoutMaster;
    SectionHost withMaster;
};

TEST(SectionHostRules, EveryTabForEveryKindOfProject) {
    using H = SectionHost;
    // Moments, hero, social and motion show the same host in every case. Lyrics, audio and
    // timeline need only a project, while batch needs a master.
    const HostRow rows[] = {
        {ReviewSection::moments, H::deskStage, H::deskStage, H::deskStage},
        {ReviewSection::hero, H::stillsWall, H::stillsWall, H::stillsWall},
        {ReviewSection::social, H::stillsWall, H::stillsWall, H::stillsWall},
        {ReviewSection::motion, H::clipsList, H::clipsList, H::clipsList},
        {ReviewSection::lyrics, H::emptyState, H::lyricsDesk, H::lyricsDesk},
        {ReviewSection::audio, H::emptyState, H::audioDesk, H::audioDesk},
        {ReviewSection::timeline, H::noMaster, H::actionTimeline, H::actionTimeline},
        {ReviewSection::batch, H::noMaster, H::noMaster, H::batchWall},
    };
    for (const HostRow& row : rows) {
        // The section's integer value is traced so a failing row can be found.
        SCOPED_TRACE(static_cast<int>(row.section));
        EXPECT_EQ(sectionHost(row.section, false, false), row.noProject);
        EXPECT_EQ(sectionHost(row.section, true, false), row.withoutMaster);
        EXPECT_EQ(sectionHost(row.section, true, true), row.withMaster);
    }
}

TEST(SectionHostRules, TheEmptyAndNoMasterPanelsCarryTheirTabsSymbol) {
    // These four are the tabs whose rows use emptyState or noMaster. Each is checked for the
    // symbol its panel carries.
    EXPECT_EQ(sectionHostSymbol(ReviewSection::lyrics), "text.quote");
    EXPECT_EQ(sectionHostSymbol(ReviewSection::audio), "waveform");
    EXPECT_EQ(sectionHostSymbol(ReviewSection::timeline), "waveform");
    EXPECT_EQ(sectionHostSymbol(ReviewSection::batch), "rectangle.stack");
}

} // namespace
} // namespace quillmark
