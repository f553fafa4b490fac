/*
 * Checks that a pack job runs its stages in order (scoring, stem split, lyrics, clips) on an
 * AppState whose stage work is swapped for fixture lambdas. It also checks that stopping,
 * skipping, quitting or dropping the model during each stage ends the job correctly. The fixture
 * writes a two-project library, loads it through the harness and installs the fake work. The one
 * stage named by `held` then blocks on a Gate until the test opens it or the job's stop_token
 * fires. Tests turn the event loop with runEventsUntil and check both the model's copy of the
 * project and the library read back from disk. Each fake records its name with `note`, so a test
 * can assert that later stages never started.
 */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "analysis/frames/MediaAnalyzerError.h"
#include "app/AppState.h"
#include "pipeline/PackStageWork.h"
#include "platform/foundation/Cancelled.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Holds a stage's work until the test opens it or the work is stopped.
class Gate {
  public:
    // True once opened; false when `stop` came first.
    bool wait(std::stop_token stop) {
        // Set before taking the lock, so a polling test sees the arrival even when the gate is
        // already open. It stays true after the wait returns until `close` clears it.
        reached = true;
        std::unique_lock lock(mutex_);
        // The stop_token overload also wakes when a stop is requested, with no notify needed. It
        // returns the predicate's value, so it is false only when the stop came while the gate was
        // still shut.
        const bool opened = changed_.wait(lock, stop, [&] { return open_; });
        if (!opened)
            stopped = true;
        return opened;
    }
    // open_ stays true, so every later wait passes at once until `close`. notify_all releases all
    // current waiters.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Used between loop iterations so the previous case's reached and stopped flags cannot satisfy
    // the next case's checks.
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
        reached = false;
        stopped = false;
    }

    std::atomic<bool> reached{false}; // some work waits (or waited) here
    std::atomic<bool> stopped{false}; // a wait ended with its stop

  private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = false;
};

// Which stage's fake work blocks on the gate; `none` lets every stage run straight through.
enum class Held { none, scoring, stems, lyrics, clips };

// Each still gets a fresh id, so tests find stills by timestamp (see hasStillAt), not by identity.
CandidateFrame stillAt(double seconds) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = seconds;
    frame.scores.motion = 0.5;
    return frame;
}

std::vector<AudioEnergySample> songEnergy() {
    std::vector<AudioEnergySample> energy;
    for (double t = 0; t < 20; t += 0.25)
        energy.push_back({t, 0.25, (static_cast<int>(t) % 5) == 2 ? 1.0 : 0.2});
    return energy;
}

// The model with stand-ins for the stage work: each stage's work reports
// like the real one, and the one named by `held` waits at a gate.
class PackStagesTest : public test::TempHomeTest {
  protected:
    // "Job" gets a 20 s master and stills at 4 and 12. "Other" shares that master but has its own
    // cache folder, so a clip written there would show up in clipFolders. Both projects go to disk
    // before `start` loads the library.
    void SetUp() override {
        const fs::path master = test::writeTextFile(temp.home() / "master.mov", "movie");
        project = test::namedProject("Job");
        project.sourceBookmark = makeBookmark(master);
        project.sourceDuration = 20;
        for (double time : {4.0, 12.0})
            project.frames.push_back(stillAt(time));
        other = test::namedProject("Other");
        other.sourceBookmark = project.sourceBookmark;
        fs::create_directories(temp.home() / "other-cache");
        other.cacheBookmark = makeBookmark(temp.home() / "other-cache");
        PersistedState stored;
        stored.projects = {project, other};
        test::writeLibrary(stored);
        vocals = test::writeTextFile(temp.home() / "vocals.wav", "v");
        band = test::writeTextFile(temp.home() / "band.wav", "b");
    }

    // The clip cutter is injected through AppServices rather than PackStageWork. It records the
    // folder it was given, using an empty path for none, and returns a path built from the frame
    // id.
    AppState& start() {
        AppServices services;
        services.engines.cachedMotionClip = [this](const fs::path&, const Uuid& id, double, double,
                                                   const std::optional<fs::path>& folder,
                                                   std::stop_token stop) -> std::optional<std::string> {
            note("clip");
            {
                std::lock_guard lock(mutex);
                clipFolders.insert(folder.value_or(fs::path()));
            }
            // A held clip that sees its stop returns no file instead of a path.
            if (held == Held::clips && !gate.wait(stop))
                return std::nullopt;
            return (temp.home() / fmt::format("clip-{}.mp4", id.toString())).string();
        };
        AppState& model = harness.startLoaded(services);
        // Swaps the model's stage work for this fixture's fakes, which read `held`, `gate` and
        // `analysisError` on worker threads.
        AppStateTestAccess::packStageWork(model) = work();
        return model;
    }

    PackStageWork work() {
        PackStageWork work;
        work.readableMaster = [](const fs::path& master, const std::optional<fs::path>&,
                                 const MasterOpen::StageProgress&, std::stop_token) { return master; };
        work.analyzeFrames = [this](const fs::path&, const MediaAnalysisOptions& options,
                                    const AnalysisProgress& progress, std::stop_token stop) {
            // Counts the analysis calls, so the first run streams a still at 2 s and the second at
            // 3 s. Tests use these timestamps to tell the runs apart.
            const int run = ++analyses;
            note("analysis");
            {
                std::lock_guard lock(mutex);
                // Kept so the resume test can check where the second analysis was told to start.
                resumedFrom = options.resumeFrom;
            }
            // A preset error is thrown before any progress or frames are sent.
            if (analysisError)
                std::rethrow_exception(analysisError);
            progress("Scoring stills", 0.1);
            if (options.onFrames)
                options.onFrames({stillAt(1 + run)});
            // Scoring is held only after the first still has been streamed. If the stop wins, one
            // more still at 18.5 s is sent before Cancelled is thrown. The tests require that this
            // late still never lands in the project.
            if (held == Held::scoring && !gate.wait(stop)) {
                // What a stopped analysis still sends on its way out.
                if (options.onFrames)
                    options.onFrames({stillAt(18.5)});
                throw Cancelled();
            }
            // The finished result adds stills at 6 and 16. Its 320×240 size is what the whole-run
            // test expects in sourceWidth.
            MediaAnalysisResult result;
            result.frames = {stillAt(6), stillAt(16)};
            result.energy = songEnergy();
            result.duration = 20;
            result.sourceSize = {320, 240};
            return result;
        };
        // No cached stems and no tool problem, so the split work is always called.
        work.cachedStems = [](const Uuid&) { return std::optional<VocalStemSplitter::StemPair>(); };
        work.stemToolProblem = [] { return std::optional<VocalStemSplitterError>(); };
        work.splitStems = [this](const Uuid&, const fs::path&,
                                 const VocalStemSplitter::UpdateHandler& onUpdate, std::stop_token stop) {
            note("split");
            onUpdate(StemSplitSignal{StemSplitFraction{0.2}});
            // A stopped split throws Cancelled, like the stopped analysis does.
            if (held == Held::stems && !gate.wait(stop))
                throw Cancelled();
            return VocalStemSplitter::StemPair{vocals, band};
        };
        work.hasAudibleAudio = [](const fs::path&, std::stop_token) { return std::optional<bool>(true); };
        work.mediaDuration = [](const fs::path&, std::stop_token) { return 20.0; };
        work.requestAuthorization = [] {};
        work.transcribe = [this](const fs::path&, double, const AudioActionAnalyzer::Progress& progress,
                                 std::stop_token stop) {
            note("transcription");
            progress("Transcribing lyrics", 0.5);
            // A stopped transcription does not throw. It returns an empty analysis marked failed.
            if (held == Held::lyrics && !gate.wait(stop))
                return AudioAnalysis{{}, {}, TranscriptStatus::failed};
            TranscriptSegment line;
            line.start = 2;
            line.duration = 3;
            line.text = "sung line";
            return AudioAnalysis{{line}, songEnergy(), TranscriptStatus::complete};
        };
        work.energyMap = [this](const fs::path&, double, std::stop_token) {
            note("energy");
            return songEnergy();
        };
        return work;
    }

    // Turns on every stage flag, so one run reaches all four held stages.
    static PackJob everything() {
        PackJob job;
        job.picture = job.refreshPicture = job.stems = job.transcribe = job.writeMotionFiles = true;
        return job;
    }

    void note(const std::string& call) {
        std::lock_guard lock(mutex);
        calls.push_back(call);
    }
    bool called(const std::string& call) {
        std::lock_guard lock(mutex);
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Dereferences without a null check, so only call it for projects the model still has.
    const QuillmarkProject& stored(const Uuid& id) { return *harness.model->project(id); }
    // The held work waits at the gate with everything it sent before applied.
    template <class Case> bool reachedStage(AppState& model, const Case& c) {
        // The gate being reached is not enough. The job must also be offering this stage as
        // skippable, and for scoring the first still streamed at 2 s must already be applied, so
        // the test acts only once the stage is fully under way.
        return gate.reached && model.packJob().state().skippableStep == c.step &&
               (c.held != Held::scoring || hasStillAt(project.id, 2));
    }
    bool hasStillAt(const Uuid& id, double seconds) {
        const auto& frames = stored(id).frames;
        return std::any_of(frames.begin(), frames.end(),
                           [&](const CandidateFrame& frame) { return frame.timestamp == seconds; });
    }
    // Returns false if runEventsUntil gives up before the phase is reached.
    bool waitForPhase(const Uuid& id, JobPhase phase) {
        return test::runEventsUntil([&] { return stored(id).phase == phase; });
    }

    test::AppStateHarness harness;
    QuillmarkProject project, other;
    fs::path vocals, band;
    // Atomic because the fake work reads it on the job's threads.
    std::atomic<Held> held{Held::none};
    Gate gate;
    std::atomic<int> analyses{0};
    // Set before `start` and only read by the analysis fake.
    std::exception_ptr analysisError;
    std::optional<double> resumedFrom;
    // Guards `calls`, `clipFolders` and `resumedFrom`, which the worker threads write and the
    // tests read.
    std::mutex mutex;
    std::vector<std::string> calls;
    std::set<fs::path> clipFolders;
};

// One run with nothing held should merge new stills with the old ones and fill stems, transcript,
// energy, size and clips. It should also cut every clip into the model's own cache folder.
TEST_F(PackStagesTest, AWholeRunFillsTheProjectStageByStage) {
    AppState& model = start();
    const fs::path cache = model.cacheFolder();
    model.packJob().startPack(everything());
    ASSERT_TRUE(waitForPhase(project.id, JobPhase::ready)) << model.statusMessage();

    const QuillmarkProject& done = stored(project.id);
    EXPECT_TRUE(hasStillAt(project.id, 6));
    EXPECT_TRUE(hasStillAt(project.id, 4)) << "the stills from before stay";
    EXPECT_EQ(done.vocalStemPath, vocals.string());
    EXPECT_FALSE(done.audioWorkSourceKey.empty());
    ASSERT_EQ(done.transcript.size(), 1u);
    EXPECT_EQ(done.transcript.front().text, "sung line");
    EXPECT_FALSE(done.audioEnergy.empty());
    EXPECT_EQ(done.sourceWidth, 320);
    EXPECT_TRUE(std::any_of(done.motions.begin(), done.motions.end(),
                            [](const MotionCandidate& motion) { return !motion.filePath.empty(); }));
    EXPECT_EQ(done.progress, 1.0);
    EXPECT_EQ(clipFolders, std::set<fs::path>{cache});
    EXPECT_FALSE(model.packJob().state().skippableStep);
    EXPECT_FALSE(model.packJob().state().runningJobProjectID);
}

// One row per held stage: the skip step the job should offer while held, and the note names of the
// stages that come after it.
struct StageCase {
    const char* name;
    Held held;
    PackStepSkip step;
    std::vector<std::string> laterWork; // work that only runs after this stage
};

// In stage order, so each row's laterWork is every stage after it. Clips is last and has nothing
// after it.
const std::vector<StageCase> stageCases{
    {"scoring", Held::scoring, PackStepSkip::scoring, {"split", "transcription", "clip"}},
    {"stems", Held::stems, PackStepSkip::stemSplit, {"transcription", "clip"}},
    {"lyrics", Held::lyrics, PackStepSkip::lyrics, {"clip"}},
    {"clips", Held::clips, PackStepSkip::clips, {}},
};

// Each iteration needs a fresh TempHome, a rewritten library from SetUp, cleared calls and a
// closed gate, so one case's results cannot leak into the next.
TEST_F(PackStagesTest, StopInAnyStageCancelsTheJobAndRunsNothingLater) {
    for (const StageCase& c : stageCases) {
        test::TempHome home;
        SetUp();
        calls.clear();
        gate.close();
        held = c.held;
        AppState& model = start();
        model.packJob().startPack(everything());
        ASSERT_TRUE(test::runEventsUntil([&] { return reachedStage(model, c); })) << c.name;

        model.packJob().stopPack();
        ASSERT_TRUE(waitForPhase(project.id, JobPhase::cancelled)) << c.name;
        // Turning the loop a little longer checks that no late work from the stopped run changes
        // the cancelled state.
        test::runEventsFor(20ms);
        EXPECT_EQ(stored(project.id).phase, JobPhase::cancelled) << c.name;
        EXPECT_EQ(stored(project.id).progress, 0) << c.name;
        EXPECT_TRUE(stored(project.id).needsResume) << c.name;
        EXPECT_EQ(model.statusMessage(), "Last job was interrupted.") << c.name;
        EXPECT_FALSE(hasStillAt(project.id, 18.5)) << c.name << ": a stopped analysis's late stills";
        for (const auto& later : c.laterWork)
            EXPECT_FALSE(called(later)) << c.name << " then " << later;
        EXPECT_FALSE(model.packJob().state().skippableStep) << c.name;
        harness.waitForWrites();
        EXPECT_EQ(test::readLibrary().projects[0].phase, JobPhase::cancelled) << c.name;
        // Drops the model before the next iteration; as a later test shows, this stops and joins
        // the job.
        harness.model.reset();
    }
}

// Skipping a held stage should drop only that stage's output; every later stage still runs and the
// job reaches ready.
TEST_F(PackStagesTest, SkipInAnyStageGoesOnToTheNextAndFinishes) {
    for (const StageCase& c : stageCases) {
        test::TempHome home;
        SetUp();
        calls.clear();
        gate.close();
        held = c.held;
        AppState& model = start();
        model.packJob().startPack(everything());
        ASSERT_TRUE(test::runEventsUntil([&] { return reachedStage(model, c); })) << c.name;

        model.packJob().skipCurrentStep();
        // The clip already being cut is released by hand so it can finish; the skip means no
        // further clips are cut.
        if (c.held == Held::clips)
            gate.open(); // the clip being cut finishes; the next ones are not cut
        ASSERT_TRUE(waitForPhase(project.id, JobPhase::ready)) << c.name << ": " << model.statusMessage();
        for (const auto& later : c.laterWork)
            EXPECT_TRUE(called(later)) << c.name << " then " << later;

        const QuillmarkProject& done = stored(project.id);
        switch (c.held) {
        case Held::scoring:
            // Frames streamed before the skip are kept, but the skipped analysis's final result
            // (still at 6 s) is not merged.
            EXPECT_TRUE(hasStillAt(project.id, 2)) << "the streamed still stays";
            EXPECT_FALSE(hasStillAt(project.id, 6)) << "the result is dropped";
            break;
        case Held::stems:
            EXPECT_TRUE(done.vocalStemPath.empty());
            EXPECT_NE(model.statusMessage().find("Stem split skipped."), std::string::npos)
                << model.statusMessage();
            break;
        case Held::lyrics:
            EXPECT_TRUE(done.transcript.empty());
            break;
        // Exactly one motion has a file, the clip released above, even though more motions exist.
        case Held::clips: {
            const auto cut =
                std::count_if(done.motions.begin(), done.motions.end(),
                              [](const MotionCandidate& motion) { return !motion.filePath.empty(); });
            EXPECT_EQ(cut, 1);
            EXPECT_GT(done.motions.size(), 1u);
            break;
        }
        case Held::none:
            break;
        }
        // Opened again so no worker is left blocked when the model is dropped below.
        gate.open(); // nothing may wait on it when the fixture goes
        harness.model.reset();
    }
}

TEST_F(PackStagesTest, QuittingInAnyStageAppliesTheCancelledEndBeforeTheLastSave) {
    for (const StageCase& c : stageCases) {
        test::TempHome home;
        SetUp();
        calls.clear();
        gate.close();
        held = c.held;
        AppState& model = start();
        model.packJob().startPack(everything());
        ASSERT_TRUE(test::runEventsUntil([&] { return reachedStage(model, c); })) << c.name;

        // The quit's first step, with no event loop turn after it.
        model.stopAndJoinJobs();
        // Proves the held work returned through its stop, not through the gate opening.
        EXPECT_TRUE(gate.stopped) << c.name;
        EXPECT_EQ(stored(project.id).phase, JobPhase::cancelled) << c.name;
        EXPECT_EQ(stored(project.id).progress, 0) << c.name;
        EXPECT_FALSE(model.packJob().state().runningJobProjectID) << c.name;
        EXPECT_FALSE(model.packJob().state().skippableStep) << c.name;
        EXPECT_FALSE(test::AppStateTestAccess::tasks(model).activeTask.isActive()) << c.name;
        for (const auto& later : c.laterWork)
            EXPECT_FALSE(called(later)) << c.name << " then " << later;
        harness.waitForWrites();
        EXPECT_EQ(test::readLibrary().projects[0].phase, JobPhase::cancelled) << c.name;
        harness.model.reset();
    }
}

TEST_F(PackStagesTest, TheModelGoingInAnyStageStopsAndJoinsTheJob) {
    for (const StageCase& c : stageCases) {
        test::TempHome home;
        SetUp();
        calls.clear();
        gate.close();
        held = c.held;
        AppState& model = start();
        model.packJob().startPack(everything());
        ASSERT_TRUE(test::runEventsUntil([&] { return reachedStage(model, c); })) << c.name;

        // Destroying the model must stop the job and wait for it. By the time reset returns, the
        // held work has already returned.
        harness.model.reset();
        // Joined: the held work has seen its stop and returned.
        EXPECT_TRUE(gate.stopped) << c.name;
        for (const auto& later : c.laterWork)
            EXPECT_FALSE(called(later)) << c.name << " then " << later;
    }
}

// The gate is never closed or opened between the two runs, so the second analysis also blocks on
// it after streaming its own still at 3 s.
TEST_F(PackStagesTest, ANewRunAfterStopKeepsAnalysingWithItsOwnStills) {
    held = Held::scoring;
    AppState& model = start();
    model.packJob().startPack(everything());
    ASSERT_TRUE(test::runEventsUntil([&] { return hasStillAt(project.id, 2); }));
    model.packJob().stopPack();
    // Starts again straight after stopping, without waiting for the first run's cancelled phase.
    model.packJob().startPack(everything());
    ASSERT_TRUE(test::runEventsUntil([&] { return hasStillAt(project.id, 3); }));
    test::runEventsFor(30ms);

    // The first run's late still must not appear, and the new run must still be analysing and
    // offering scoring as skippable.
    EXPECT_EQ(stored(project.id).phase, JobPhase::analyzing);
    EXPECT_FALSE(hasStillAt(project.id, 18.5));
    EXPECT_EQ(model.packJob().state().skippableStep, PackStepSkip::scoring);

    gate.open();
    ASSERT_TRUE(waitForPhase(project.id, JobPhase::ready));
    EXPECT_FALSE(stored(project.id).needsResume);
}

// Resuming should start scoring from the latest stored still: 12 s from SetUp, later than the
// streamed 2 s. The status should show that point against the 60 s duration.
TEST_F(PackStagesTest, ContinueAfterStopResumesScoringAtTheLastStill) {
    // A minute of master whose stills stop at 12 s.
    project.sourceDuration = 60;
    PersistedState library;
    library.projects = {project, other};
    // The library is rewritten so that `start` loads the 60 s duration.
    test::writeLibrary(library);
    held = Held::scoring;
    AppState& model = start();
    model.packJob().startPack(everything());
    ASSERT_TRUE(test::runEventsUntil([&] { return gate.reached && hasStillAt(project.id, 2); }));
    model.packJob().stopPack();
    ASSERT_TRUE(waitForPhase(project.id, JobPhase::cancelled));

    // Clears `reached` so the wait below counts only the resumed run's arrival at the gate.
    gate.close();
    model.packJob().continuePack();
    EXPECT_EQ(model.statusMessage(), "Generating hero stills  00:12 / 01:00");
    ASSERT_TRUE(test::runEventsUntil([&] { return gate.reached && analyses == 2; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(resumedFrom, 12.0);
    }
    gate.open();
    ASSERT_TRUE(waitForPhase(project.id, JobPhase::ready)) << model.statusMessage();
    EXPECT_FALSE(stored(project.id).needsResume);
    EXPECT_TRUE(hasStillAt(project.id, 16)) << "the resumed run's stills";
}

// Moving the selection mid-run must leave the other project untouched. Clips must still go to the
// job project's cache folder, not to other-cache.
TEST_F(PackStagesTest, TheJobStaysWithItsProjectWhenTheSelectionMoves) {
    held = Held::scoring;
    AppState& model = start();
    const fs::path cache = model.cacheFolder();
    model.packJob().startPack(everything());
    ASSERT_TRUE(
        test::runEventsUntil([&] { return model.packJob().state().skippableStep == PackStepSkip::scoring; }));
    model.setSelectedProjectID(other.id);
    gate.open();
    ASSERT_TRUE(waitForPhase(project.id, JobPhase::ready)) << model.statusMessage();

    EXPECT_TRUE(hasStillAt(project.id, 6));
    EXPECT_EQ(stored(other.id).phase, JobPhase::idle);
    EXPECT_TRUE(stored(other.id).frames.empty());
    EXPECT_TRUE(stored(other.id).motions.empty());
    EXPECT_EQ(clipFolders, std::set<fs::path>{cache}) << "clips go to the job project's cache folder";
}

// The gate is never opened, so the held scoring work can only end through the stop that deleting
// the project triggers.
TEST_F(PackStagesTest, DeletingTheJobsProjectEndsTheJobAndItsStage) {
    held = Held::scoring;
    AppState& model = start();
    model.packJob().startPack(everything());
    ASSERT_TRUE(
        test::runEventsUntil([&] { return model.packJob().state().skippableStep == PackStepSkip::scoring; }));
    model.deleteSelectedProject();
    ASSERT_TRUE(test::runEventsUntil([&] { return !model.packJob().state().runningJobProjectID; }));
    // A short extra turn lets any late work show up before the checks; no split may run after the
    // delete.
    test::runEventsFor(20ms);

    EXPECT_EQ(model.project(project.id), nullptr);
    EXPECT_EQ(stored(other.id).phase, JobPhase::idle);
    EXPECT_FALSE(model.packJob().state().skippableStep);
    EXPECT_FALSE(model.packJob().state().scoringLive);
    EXPECT_FALSE(AppStateTestAccess::packTasks(model).scoringTask.isActive());
    EXPECT_FALSE(called("split"));
}

// With a person print, a noFrames error should end the job as ready and keep the existing beats,
// energy and the two SetUp stills.
TEST_F(PackStagesTest, APersonSearchThatFindsNoFrameKeepsBeatsAndEnergy) {
    ActionBeat beat;
    beat.start = 3;
    project.actionBeats = {beat};
    project.audioEnergy = songEnergy();
    PersistedState stored;
    stored.projects = {project, other};
    test::writeLibrary(stored);
    analysisError = std::make_exception_ptr(MediaAnalyzerError::noFrames());
    AppState& model = start();

    PackJob search;
    search.picture = search.refreshPicture = search.findMore = true;
    search.personPrint = std::vector<std::uint8_t>{1, 2, 3};
    model.packJob().startPack(search);
    ASSERT_TRUE(waitForPhase(project.id, JobPhase::ready)) << model.statusMessage();
    EXPECT_EQ(this->stored(project.id).actionBeats.size(), 1u);
    EXPECT_EQ(this->stored(project.id).audioEnergy, songEnergy());
    EXPECT_EQ(this->stored(project.id).frames.size(), 2u);

    // Any other analysis failure ends the job with its sentence.
    analysisError = std::make_exception_ptr(MediaAnalyzerError::noVideoTrack());
    model.packJob().startPack(search);
    ASSERT_TRUE(waitForPhase(project.id, JobPhase::failed));
    EXPECT_EQ(this->stored(project.id).lastError, std::string(MediaAnalyzerError::noVideoTrack().what()));
}

} // namespace
} // namespace quillmark
