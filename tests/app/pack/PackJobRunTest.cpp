/*
 * Tests running pack jobs from the pack-job controller on a small library of three projects:
 * starting, stopping, skipping a step, adding social versions and choosing song sections. It also
 * tests the stem-split watch, which turns split signals and clock ticks into a status line and
 * progress. writeProjects writes the library before the harness starts; the project with a master
 * is first and is selected at start. Most runs use a job that only adds social versions, and the
 * master file is a short text file. StemWatchTest starts the watch's clock directly and moves the
 * harness clock forward one tick at a time.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Fixture that writes the three-project library and reads projects back from the live model by id.
class PackJobRunTest : public test::TempHomeTest {
  protected:
    // A 60-s project with a master and a few stills, a project without
    // master or song, and a second project with a master.
    void writeProjects(const std::function<void(QuillmarkProject&)>& adjust = {}) {
        // The master only needs to exist for its bookmark; its content is plain text.
        const fs::path masterFile = test::writeTextFile(temp.home() / "master.mov", "movie");
        withMaster = test::namedProject("With master");
        withMaster.sourceBookmark = makeBookmark(masterFile);
        withMaster.sourceDuration = 60;
        // Four stills at 5, 20, 35 and 50 s of the 60-s master. New versions take their posters
        // from these thumbnail paths.
        for (double time : {5.0, 20.0, 35.0, 50.0}) {
            CandidateFrame frame;
            frame.timestamp = time;
            frame.thumbnailPath = (temp.home() / fmt::format("still-{}.jpg", time)).string();
            withMaster.frames.push_back(frame);
        }
        // The adjustment runs before the library is written, so a test's changes are part of what
        // the model loads.
        if (adjust)
            adjust(withMaster);
        empty = test::namedProject("Empty");
        other = test::namedProject("Other");
        // The other project shares the same master bookmark.
        other.sourceBookmark = withMaster.sourceBookmark;
        PersistedState stored;
        stored.projects = {withMaster, empty, other};
        test::writeLibrary(stored);
    }

    // Reads from the running model, not from disk; the library file is read separately, after
    // waitForWrites.
    const QuillmarkProject& stored(const Uuid& id) { return *harness.model->project(id); }

    // A job that asks only for social versions.
    static PackJob socialAddOnly() {
        PackJob job;
        job.socialAdd = true;
        return job;
    }

    test::AppStateHarness harness;
    QuillmarkProject withMaster, empty, other;
};

// One earlier fresh version exists. After a run there are 13 versions: the earlier one, kept with
// its poster but no longer fresh, and 12 new fresh ones. The finish also turns off showFreshOnly
// and clears the running project id.
TEST_F(PackJobRunTest, AddVersionsFinishesWithFreshVersionsAndPosters) {
    SocialVersion earlier;
    earlier.isFresh = true;
    earlier.posterPath = "/old/poster.jpg";
    writeProjects([&](QuillmarkProject& project) { project.socialVersions = {earlier}; });
    AppState& model = harness.startLoaded();
    ASSERT_EQ(model.selectedProjectID(), withMaster.id);
    // Set beforehand so the test can show that the finish resets it.
    AppStateTestAccess::review(model).showFreshOnly = true;

    model.packJob().startPack(socialAddOnly());
    // The phase changes to analyzing as soon as the job starts, before any events run.
    EXPECT_EQ(stored(withMaster.id).phase, JobPhase::analyzing);
    ASSERT_TRUE(test::runEventsUntil([&] { return stored(withMaster.id).phase == JobPhase::ready; }));

    const QuillmarkProject& project = stored(withMaster.id);
    // 1 earlier version plus 12 new ones.
    ASSERT_EQ(project.socialVersions.size(), 13u);
    EXPECT_FALSE(project.socialVersions[0].isFresh);
    EXPECT_EQ(project.socialVersions[0].posterPath, "/old/poster.jpg");
    for (std::size_t i = 1; i < project.socialVersions.size(); ++i) {
        const SocialVersion& version = project.socialVersions[i];
        EXPECT_TRUE(version.isFresh);
        // The poster is one of the project's stills.
        EXPECT_TRUE(std::any_of(
            project.frames.begin(), project.frames.end(),
            [&](const CandidateFrame& frame) { return frame.thumbnailPath == version.posterPath; }))
            << version.posterPath;
    }
    EXPECT_EQ(project.progress, 1.0);
    EXPECT_EQ(model.statusMessage(), "Added 12 new verticals.");
    EXPECT_FALSE(model.review().showFreshOnly);
    EXPECT_FALSE(model.packJob().state().runningJobProjectID);

    // The finish saved at once.
    harness.waitForWrites();
    EXPECT_EQ(test::readLibrary().projects[0].socialVersions.size(), 13u);

    // A second pass makes new recipes only and marks the earlier ones not fresh.
    model.packJob().startPack(socialAddOnly());
    ASSERT_TRUE(test::runEventsUntil([&] { return stored(withMaster.id).phase == JobPhase::ready; }));
    const auto& versions = stored(withMaster.id).socialVersions;
    // The second pass adds 12 more, for 13 + 12 = 25, and only its own 12 count as fresh.
    EXPECT_EQ(
        std::count_if(versions.begin(), versions.end(), [](const SocialVersion& v) { return v.isFresh; }),
        12);
    EXPECT_EQ(versions.size(), 25u);
}

// The 12 new versions are split evenly over the selected sections: one section gets 12, two get 6
// each, and three get 4 each.
TEST_F(PackJobRunTest, VersionsPerSectionShrinkWithMoreSections) {
    struct Case {
        std::vector<std::string> sections;
        std::size_t perSection;
    };
    for (const Case& c :
         std::vector<Case>{{{"Hook"}, 12}, {{"Intro", "Hook"}, 6}, {{"Intro", "Hook", "Verse"}, 4}}) {
        // Each case gets its own home and harness, so the libraries of earlier cases do not carry
        // over.
        test::TempHome home;
        writeProjects([&](QuillmarkProject& project) {
            // The default sections for the preset and a 60-s song, with only the named ones
            // selected.
            project.socialSections = SongSection::defaultSections(project.preset, 60);
            for (auto& section : project.socialSections)
                section.isSelected =
                    std::find(c.sections.begin(), c.sections.end(), section.name) != c.sections.end();
        });
        test::AppStateHarness local;
        AppState& model = local.startLoaded();
        model.packJob().startPack(socialAddOnly());
        ASSERT_TRUE(
            test::runEventsUntil([&] { return model.project(withMaster.id)->phase == JobPhase::ready; }));
        std::map<std::string, std::size_t> made;
        for (const auto& version : model.project(withMaster.id)->socialVersions)
            ++made[version.sectionName];
        for (const auto& name : c.sections)
            EXPECT_EQ(made[name], c.perSection) << name << " of " << c.sections.size();
        // There is no entry for any unselected section; the map counts only sections that received
        // versions.
        EXPECT_EQ(made.size(), c.sections.size());
    }
}

// The empty project has neither a master nor a song. startPack and runPack only set the status,
// and continuePack sets its own message about the missing master.
TEST_F(PackJobRunTest, StartRefusesAProjectWithNothingToAnalyse) {
    writeProjects();
    AppState& model = harness.startLoaded();
    model.setSelectedProjectID(empty.id);
    const QuillmarkProject before = stored(empty.id);

    model.packJob().startPack(socialAddOnly());
    EXPECT_EQ(model.statusMessage(), "Add a video master or a song (MP3/WAV/M4A), then Run pack.");
    EXPECT_EQ(stored(empty.id), before);
    // Refusing also means no task is started.
    EXPECT_FALSE(test::AppStateTestAccess::tasks(model).activeTask.isActive());

    model.packJob().runPack();
    EXPECT_EQ(model.statusMessage(), "Add a video master or a song (MP3/WAV/M4A), then Run pack.");
    model.packJob().continuePack();
    EXPECT_EQ(model.statusMessage(),
              "Can't continue — this project has no master. Add a master, then Run pack.");
}

// Stop marks the project the job is running on, not the selected one. The selection moves to the
// other project before stopPack.
TEST_F(PackJobRunTest, StopMarksTheRunningJobsOwnProject) {
    writeProjects();
    AppState& model = harness.startLoaded();
    model.packJob().startPack(socialAddOnly());
    // The user looks at another project while the job runs, then stops.
    model.setSelectedProjectID(other.id);
    model.packJob().stopPack();

    EXPECT_EQ(model.statusMessage(), "Last job was interrupted.");
    EXPECT_EQ(model.statusNotice(), StatusNotice::interruptedJob);
    EXPECT_TRUE(stored(withMaster.id).needsResume);
    EXPECT_EQ(stored(other.id).phase, JobPhase::idle);
    EXPECT_FALSE(stored(other.id).needsResume);
    // The stopped job's own outcome follows: cancelled, no progress, and
    // still resumable.
    ASSERT_TRUE(test::runEventsUntil([&] { return stored(withMaster.id).phase == JobPhase::cancelled; }));
    // The cancelled run leaves progress at 0 and adds no versions.
    EXPECT_EQ(stored(withMaster.id).progress, 0);
    EXPECT_TRUE(stored(withMaster.id).needsResume);
    EXPECT_TRUE(stored(withMaster.id).socialVersions.empty());
    harness.waitForWrites();
    // The cancelled phase also reaches the library on disk.
    EXPECT_EQ(test::readLibrary().projects[0].phase, JobPhase::cancelled);
}

// With no job running, stop still sets the status and saves, but a ready project is not busy, so
// it is not marked as needing a resume.
TEST_F(PackJobRunTest, StopWithNothingRunningMarksOnlyABusySelectedProject) {
    writeProjects([](QuillmarkProject& project) { project.phase = JobPhase::ready; });
    AppState& model = harness.startLoaded();
    model.setStatus("Something else");
    harness.waitForWrites();
    // The library file is removed so that its reappearance proves stopPack wrote it.
    fs::remove(libraryFileURL());

    model.packJob().stopPack();
    EXPECT_EQ(model.statusMessage(), "Last job was interrupted.");
    EXPECT_EQ(stored(withMaster.id).phase, JobPhase::ready);
    EXPECT_FALSE(stored(withMaster.id).needsResume);
    // The library is written at once all the same.
    harness.waitForWrites();
    EXPECT_TRUE(fs::exists(libraryFileURL()));
}

// Each round stops a run and at once starts another. The stopped run's outcome, if it arrives
// late, must not mark the newer ready project as cancelled or needing a resume. Ten rounds vary
// the timing.
TEST_F(PackJobRunTest, AStoppedJobsLateOutcomeNeverReachesANewerRun) {
    writeProjects();
    AppState& model = harness.startLoaded();
    for (int round = 0; round < 10; ++round) {
        model.packJob().startPack(socialAddOnly());
        model.packJob().stopPack();
        model.packJob().startPack(socialAddOnly());
        ASSERT_TRUE(test::runEventsUntil([&] { return !model.packJob().state().runningJobProjectID; }));
        // Let the stopped job's hop arrive if it is still on its way.
        test::runEventsFor(5ms);
        EXPECT_EQ(stored(withMaster.id).phase, JobPhase::ready) << "round " << round;
        EXPECT_FALSE(stored(withMaster.id).needsResume);
    }
}

// skipCurrentStep acts only when a skippable step is set. For each step it clears the step, sets
// the matching status, and sets only that step's flag.
TEST_F(PackJobRunTest, SkipActsOnlyOnTheNamedStep) {
    writeProjects();
    AppState& model = harness.startLoaded();
    model.setStatus("Working");

    // Nothing skippable: nothing happens.
    model.packJob().skipCurrentStep();
    EXPECT_EQ(model.statusMessage(), "Working");

    struct Case {
        PackStepSkip step;
        std::string status;
    };
    for (const Case& c :
         std::vector<Case>{{PackStepSkip::clips, "Skipped clips. Continuing the pack."},
                           {PackStepSkip::lyrics, "Skipped lyrics. Continuing the pack."},
                           {PackStepSkip::scoring, "Skipped scoring. Continuing the pack."},
                           {PackStepSkip::stemSplit, "Skipped stem split. Continuing the pack."}}) {
        // The pack-job state is reset for each case, so flags from the previous case do not leak
        // into the checks.
        AppStateTestAccess::packJob(model) = {};
        model.packJob().setSkippableStep(c.step);
        model.packJob().skipCurrentStep();
        EXPECT_EQ(model.statusMessage(), c.status);
        EXPECT_FALSE(model.packJob().state().skippableStep);
        const PackJobState& state = model.packJob().state();
        EXPECT_EQ(state.clipsSkipped, c.step == PackStepSkip::clips);
        EXPECT_EQ(state.lyricSkipped, c.step == PackStepSkip::lyrics);
        EXPECT_EQ(state.scoringSkipped, c.step == PackStepSkip::scoring);
        // A skipped stem split shows up as a notice, not as a boolean flag.
        EXPECT_EQ(state.stemSplitNotice.has_value(), c.step == PackStepSkip::stemSplit);
    }

    // A stage skip whose stage is no longer the skippable one does nothing.
    model.setStatus("Working");
    model.packJob().setSkippableStep(PackStepSkip::scoring);
    // Both calls name a step other than the current one, which is scoring, so neither changes the
    // status or the skippable step.
    model.packJob().skipLyrics();
    model.packJob().skipStemSplit();
    EXPECT_EQ(model.statusMessage(), "Working");
    EXPECT_EQ(model.packJob().state().skippableStep, PackStepSkip::scoring);
}

// The added section starts at 12 s and lasts 0.2 s. Selecting it sets the range start to 12 and
// widens the duration from 0.2 to 0.5.
TEST_F(PackJobRunTest, SongSectionChipsSetTheRange) {
    writeProjects([](QuillmarkProject& project) {
        project.socialSections = SongSection::defaultSections(project.preset, 60);
        SongSection tiny;
        tiny.name = "Tiny";
        tiny.start = 12;
        tiny.duration = 0.2;
        project.socialSections.push_back(tiny);
    });
    AppState& model = harness.startLoaded();

    model.packJob().selectSongSection("Tiny");
    EXPECT_EQ(stored(withMaster.id).socialRangeStart, 12);
    EXPECT_EQ(stored(withMaster.id).socialRangeDuration, 0.5);
    const auto selected = SongSection::names(SongSection::selected(stored(withMaster.id).socialSections));
    EXPECT_EQ(selected, std::vector<std::string>{"Tiny"});

    const QuillmarkProject before = stored(withMaster.id);
    // An unknown name leaves the sections and the range as they were.
    model.packJob().selectSongSection("No such section");
    EXPECT_EQ(stored(withMaster.id).socialSections, before.socialSections);
    EXPECT_EQ(stored(withMaster.id).socialRangeStart, 12);

    // "All" sets the range duration to 0 and selects only the section named All.
    model.packJob().selectSongSection("All");
    EXPECT_EQ(stored(withMaster.id).socialRangeDuration, 0);
    EXPECT_EQ(SongSection::names(SongSection::selected(stored(withMaster.id).socialSections)),
              std::vector<std::string>{"All"});
}

// --- the stem-split watch ---

class StemWatchTest : public PackJobRunTest {
  protected:
    // Writes and loads the library, runs any pending debounced save so the watch is the clock's
    // only sleeper, records the current stem generation and starts the stem clock for the project
    // with a master.
    AppState& startWatch() {
        writeProjects();
        AppState& model = harness.startLoaded();
        // The watch's clock is then the only sleeper on the test's clock.
        if (test::AppStateTestAccess::tasks(model).saveTask.isActive())
            harness.runDebouncedSave();
        // The same generation is passed with every later signal and stop, so they address this
        // watch.
        generation = model.packJob().state().stemGeneration;
        AppStateTestAccess::startStemClock(model, withMaster.id, generation);
        return model;
    }

    // Moves the clock on and waits for the watch's tick to show `expected`.
    void tick(AppState& model, Clock::Duration by, const std::string& expected) {
        // Waits until the watch is asleep on the clock. Advancing before that could move time
        // while nothing is waiting on it.
        ASSERT_TRUE(harness.clock.waitForSleepers(1));
        harness.clock.advance(by);
        ASSERT_TRUE(test::runEventsUntil([&] { return model.statusMessage() == expected; }))
            << model.statusMessage();
    }

    // The stem generation at which the watch was started.
    std::uint64_t generation = 0;
};

// Starting the watch sets the 00:00 status, progress 0.58 and the stem-split skippable step
// without waiting for a tick.
TEST_F(StemWatchTest, StartShowsStatusAndProgressAtOnce) {
    AppState& model = startWatch();
    EXPECT_EQ(model.statusMessage(), "Splitting stems · Still working · 00:00");
    EXPECT_EQ(stored(withMaster.id).progress, 0.58);
    EXPECT_EQ(model.packJob().state().skippableStep, PackStepSkip::stemSplit);

    tick(model, 1s, "Splitting stems · Still working · 00:01");
}

// Progress maps the split's fraction onto 0.58 to 0.69. 2M of 8M bytes is 0.25, which gives 0.58 +
// 0.11 × 0.25 = 0.6075. 9M of 8M is treated as a full split and gives 0.69.
TEST_F(StemWatchTest, ProgressFollowsTheSplitsFraction) {
    AppState& model = startWatch();
    AppStateTestAccess::noteStemSplitSignal(model, StemSplitSignal{StemSplitBytes{2'000'000, 8'000'000}},
                                            withMaster.id, generation);
    EXPECT_NEAR(stored(withMaster.id).progress, 0.6075, 1e-12);
    AppStateTestAccess::noteStemSplitSignal(model, StemSplitSignal{StemSplitBytes{9'000'000, 8'000'000}},
                                            withMaster.id, generation);
    EXPECT_NEAR(stored(withMaster.id).progress, 0.69, 1e-12);
    // Another project's signal changes nothing.
    AppStateTestAccess::noteStemSplitSignal(model, StemSplitSignal{StemSplitBytes{1, 8'000'000}}, other.id,
                                            generation);
    // Progress is unchanged after the other project's signal.
    EXPECT_NEAR(stored(withMaster.id).progress, 0.69, 1e-12);
}

// After 59 s without an advance, a note adds its text but does not count as progress, so at 60 s
// the line turns to "looks stuck". A 20% fraction brings back the normal line, and the elapsed
// time keeps counting.
TEST_F(StemWatchTest, AWatchWithoutAdvanceForAMinuteLooksStuck) {
    AppState& model = startWatch();
    tick(model, 59s, "Splitting stems · Still working · 00:59");
    // A note alone is no advance.
    AppStateTestAccess::noteStemSplitSignal(model, StemSplitSignal{StemSplitPreparing{"Loading model"}},
                                            withMaster.id, generation);
    EXPECT_EQ(model.statusMessage(), "Splitting stems · Still working · Loading model · 00:59");
    tick(model, 1s, "Splitting stems looks stuck · 01:00 · Skip to continue the pack.");
    // Visible progress brings the normal line back at once.
    AppStateTestAccess::noteStemSplitSignal(model, StemSplitSignal{StemSplitFraction{0.2}}, withMaster.id,
                                            generation);
    EXPECT_EQ(model.statusMessage(), "Splitting stems · 20% · 01:00");
    tick(model, 59s, "Splitting stems · 20% · 01:59");
}

// After the split is skipped, a late 0.9 fraction, a refresh and a 5-s clock advance change
// neither the status nor the progress, and the clock task is stopped.
TEST_F(StemWatchTest, ASkippedSplitsLateSignalsAndTicksChangeNothing) {
    AppState& model = startWatch();
    ASSERT_TRUE(harness.clock.waitForSleepers(1));
    model.packJob().skipCurrentStep();
    EXPECT_EQ(model.statusMessage(), "Skipped stem split. Continuing the pack.");
    const double progress = stored(withMaster.id).progress;

    AppStateTestAccess::noteStemSplitSignal(model, StemSplitSignal{StemSplitFraction{0.9}}, withMaster.id,
                                            generation);
    AppStateTestAccess::refreshStemWatch(model, generation);
    harness.clock.advance(5s);
    // Gives any late tick time to arrive before the checks.
    test::runEventsFor(20ms);
    EXPECT_EQ(model.statusMessage(), "Skipped stem split. Continuing the pack.");
    EXPECT_EQ(stored(withMaster.id).progress, progress);
    EXPECT_FALSE(AppStateTestAccess::packTasks(model).stemClock.isActive());
}

// A second start replaces the first clock. If both kept running, one second of advance would move
// the time shown by more than one second.
TEST_F(StemWatchTest, ASecondStartLeavesOneClock) {
    AppState& model = startWatch();
    ASSERT_TRUE(harness.clock.waitForSleepers(1));
    AppStateTestAccess::startStemClock(model, withMaster.id, generation);
    // Only the newer clock ticks: one update per second.
    tick(model, 1s, "Splitting stems · Still working · 00:01");
    tick(model, 1s, "Splitting stems · Still working · 00:02");
    // Stopping the watch clears the skippable step and stops the clock.
    AppStateTestAccess::stopStemWatch(model, generation);
    EXPECT_FALSE(model.packJob().state().skippableStep);
    EXPECT_FALSE(AppStateTestAccess::packTasks(model).stemClock.isActive());
}

} // namespace
} // namespace quillmark
