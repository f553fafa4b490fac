/*
 * Tests the plan that says what each download tab would write. It covers the sections' raw values
 * and refusal texts, and the search and fresh-only filters for stills and clips. It also covers
 * the lists makeViewDownloadPlan fills per section and how a selection narrows them. Plans are
 * built from in-memory projects with a fixed clock under a UTC zone, so the dated folder name does
 * not shift.
 */
#include <gtest/gtest.h>

#include "app/actions/ViewDownloadPlan.h"
#include "support/TempHome.h"
#include "support/UtcZone.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

CandidateFrame still(double time, bool fresh, std::vector<std::string> tags = {}, bool hero = false) {
    CandidateFrame made;
    made.id = Uuid::random();
    made.timestamp = time;
    made.isFresh = fresh;
    made.tags = std::move(tags);
    made.isHero = hero;
    return made;
}

MotionCandidate motion(double start, std::vector<std::string> tags = {}) {
    MotionCandidate made;
    made.id = Uuid::random();
    made.start = start;
    made.tags = std::move(tags);
    return made;
}

std::vector<double> times(const std::vector<CandidateFrame>& frames) {
    std::vector<double> made;
    for (const auto& frame : frames)
        made.push_back(frame.timestamp);
    return made;
}

// A late-evening time; the UTC zone set in the test keeps the folder's date part on the intended
// day.
const system_clock::time_point march7 = sys_days{2025y / 3 / 7} + 23h;

TEST(ViewDownloadSection, RawValuesAndEmptyTexts) {
    // Raw values are case-sensitive, and there are eight sections.
    EXPECT_EQ(fromRawValue<ViewDownloadSection>("desk"), ViewDownloadSection::desk);
    EXPECT_EQ(fromRawValue<ViewDownloadSection>("Desk"), std::nullopt);
    EXPECT_EQ(allCases<ViewDownloadSection>().size(), 8u);
    EXPECT_EQ(nothingToDownloadText(ViewDownloadSection::batch), "No 9:16 versions on this tab to download.");
    // Qualities compare by value: the same engine is equal and different engines are not.
    EXPECT_EQ(ViewDownloadQuality::withEngine(StillUpscale::lanczos),
              ViewDownloadQuality::withEngine(StillUpscale::lanczos));
    EXPECT_NE(ViewDownloadQuality::withEngine(StillUpscale::lanczos),
              ViewDownloadQuality::withEngine(StillUpscale::metalFX));
    EXPECT_NE(ViewDownloadQuality::proof(), ViewDownloadQuality::social());
}

TEST(ViewDownloadPlanFilters, FreshFirstThenTimeAndTheFreshOnlySwitch) {
    const std::vector<CandidateFrame> frames{still(30, false, {"sky"}), still(20, true, {"sky"}),
                                             still(10, false, {"sky"}), still(5, true, {"sky"}),
                                             still(1, true, {"night"})};
    // Fresh stills come first in time order (5, 20), then the rest in time order (10, 30), and the
    // night still drops out. The query is trimmed and matched regardless of case, and the
    // fresh-only switch keeps only 5 and 20.
    EXPECT_EQ(times(filterFrames(frames, "sky", false, {})), (std::vector<double>{5, 20, 10, 30}));
    EXPECT_EQ(times(filterFrames(frames, " SKY ", true, {})), (std::vector<double>{5, 20}));
    EXPECT_EQ(times(filterFrames(frames, "", false, {})), (std::vector<double>{1, 5, 20, 10, 30}));
}

TEST(ViewDownloadPlanFilters, AClipWithoutTagsBorrowsTheNearestStills) {
    const std::vector<CandidateFrame> frames{still(10, false, {"sunset"}), still(50, false, {"crowd"})};
    const std::vector<MotionCandidate> motions{motion(12), motion(48), motion(11, {"stage"})};
    // An untagged clip borrows the tags of the still nearest in time, so the clip at 12 takes the
    // sunset still at 10. The clip at 48 takes crowd from 50, and the clip at 11 has its own stage
    // tag. With no stills, untagged clips match nothing.
    const auto found = filterMotions(motions, "sunset", false, {}, frames);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].start, 12);
    EXPECT_TRUE(filterMotions(motions, "sunset", false, {}, {}).empty());
}

TEST(ViewDownloadPlan, SectionsFillTheirListsAndTheSelectionNarrowsItems) {
    test::UtcZone utc;
    test::TempDir dir;
    QuillmarkProject project;
    project.artist = "Neon Rivers";
    const CandidateFrame hero = still(3, false, {}, true), plain = still(1, false), linked = still(2, false);
    project.frames = {hero, plain, linked};
    project.motions = {motion(4), motion(2)};
    SocialVersion version;
    project.socialVersions = {version};
    project.transcript = {TranscriptSegment{.start = 0, .duration = 1, .text = "la"}};
    ActionBeat beat;
    beat.linkedFrameIDs = {linked.id};
    project.actionBeats = {beat};
    project.vocalStemPath = test::writeTextFile(dir.path() / "v.wav", "v").string();
    // The instrumental stem's file does not exist, so only the vocal stem is listed.
    project.instrumentalStemPath = (dir.path() / "gone.wav").string();

    const auto plan = [&](ViewDownloadSection section, std::string query = {},
                          std::set<Uuid> selection = {}) {
        return makeViewDownloadPlan(section, project, query, false, selection, march7);
    };
    // The folder name is the artist slug, then the section, then the clock's date.
    EXPECT_EQ(plan(ViewDownloadSection::timeline).folderName, "neon-rivers-timeline-2025-03-07");

    const ViewDownloadPlan desk = plan(ViewDownloadSection::desk);
    // The desk tab lists lyrics and stems only.
    EXPECT_EQ(desk.lyrics, project.transcript);
    EXPECT_EQ(desk.stems, (std::vector<ViewDownloadStem>{{"vocals", project.vocalStemPath}}));
    EXPECT_TRUE(desk.stills.empty() && desk.clips.empty() && desk.beats.empty());

    EXPECT_EQ(plan(ViewDownloadSection::hero).stills, std::vector<CandidateFrame>{hero});
    // Stills come back in time order; clips likewise put the start at 2 first. Batch gives one
    // vertical per social version, and audio carries no lyrics.
    EXPECT_EQ(times(plan(ViewDownloadSection::stills).stills), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(plan(ViewDownloadSection::clips).clips[0].start, 2);
    EXPECT_EQ(plan(ViewDownloadSection::batch).verticals.size(), 1u);
    EXPECT_TRUE(plan(ViewDownloadSection::audio).lyrics.empty());

    const ViewDownloadPlan timeline = plan(ViewDownloadSection::timeline);
    // The timeline lists only stills linked from its beats.
    EXPECT_EQ(timeline.stills, std::vector<CandidateFrame>{linked});
    EXPECT_EQ(timeline.beats.size(), 1u);
    // A search that hides every still leaves the beats.
    const ViewDownloadPlan hidden = plan(ViewDownloadSection::timeline, "nothing-matches");
    EXPECT_TRUE(hidden.stills.empty());
    EXPECT_EQ(hidden.beats.size(), 1u);
    // Beats alone keep the plan from being empty.
    EXPECT_FALSE(hidden.isEmpty());

    // A selection narrows stills, so a plain still leaves the hero tab empty, while the lyrics
    // ignore the selection.
    EXPECT_TRUE(plan(ViewDownloadSection::hero, {}, {plain.id}).isEmpty());
    EXPECT_EQ(plan(ViewDownloadSection::stills, {}, {plain.id}).stills, std::vector<CandidateFrame>{plain});
    EXPECT_EQ(plan(ViewDownloadSection::lyrics, {}, {plain.id}).lyrics, project.transcript);

    project.vocalStemPath.clear();
    // With no vocal path and the instrumental file missing, the audio tab has nothing.
    EXPECT_TRUE(plan(ViewDownloadSection::audio).isEmpty());
}

} // namespace
} // namespace quillmark
