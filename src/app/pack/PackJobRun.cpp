// Starting, stopping and skipping a pack job, the job task's body and the end
// of a run (its finish, or its cancellation outcome).

#include <memory>

#include "analysis/audio/VocalStemSplitter.h"
#include "app/ProjectStore.h"
#include "app/StatusNotice.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "app/pack/PackStageHops.h"
#include "app/tasks/MainThread.h"
#include "pipeline/PackDriver.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace {

// Shown when the selected project has neither a master bookmark nor a song bookmark.
constexpr const char* nothingToAnalyse = "Add a video master or a song (MP3/WAV/M4A), then Run pack.";

// Keeps the frames' timestamps in their order, one per frame.
std::vector<double> frameTimes(const std::vector<CandidateFrame>& frames) {
    std::vector<double> times;
    times.reserve(frames.size());
    for (const auto& frame : frames)
        times.push_back(frame.timestamp);
    return times;
}

} // namespace

// The motion rebuild stops before any check, so even a refused start stops it. Without a master,
// the request becomes songOnlyJob(request). The project is read into the context by value, so the
// task works from that start snapshot rather than the store.
void PackJobController::startPack(const PackJob& request) {
    master_.stopMotionRebuild();
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr)
        return;
    if (!project->sourceBookmark && !project->audioBookmark) {
        store_.setStatus(nothingToAnalyse);
        return;
    }
    const PackJob job = project->sourceBookmark ? request : songOnlyJob(request);

    // The stage tasks and flags of any earlier run are cleared before the new serial and
    // generation exist.
    tasks_.stemSplitTask.cancel();
    tasks_.scoringTask.cancel();
    tasks_.lyricPackTask.cancel();
    updatePackJob([](PackJobState& state) {
        state.stemSplitNotice.reset();
        state.scoringLive = state.lyricLive = false;
        state.scoringSkipped = state.lyricSkipped = state.clipsSkipped = false;
    });
    resetStemWatch();
    setSkippableStep(std::nullopt);
    master_.stopLyricAudioCheck();
    // The earlier job task is asked to stop; the start below puts this run in its place.
    store_.activeTask().cancel();

    PackJobContext context;
    // Both counters rise together. The serial marks this run, and endPackJob and
    // applyPackCancellation act only while it is still the newest. For example, after run 4 is
    // stopped and run 5 starts, run 4's late cancellation hop sees serial 5 and does nothing.
    updatePackJob([&](PackJobState& state) {
        ++state.scoringGeneration;
        context.serial = ++state.jobSerial;
        context.scoringGeneration = state.scoringGeneration;
        state.runningJobProjectID = project->id;
    });

    context.projectID = project->id;
    context.job = job;
    context.masterGrant = project->sourceBookmark;
    context.songGrant = project->audioBookmark;
    context.cacheFolder = store_.cacheFolder();
    context.scorePicture = scoresPicture(*project, job);
    context.start = packStartPoint(*project, job);
    context.preset = project->preset;
    context.config = effectivePackConfig(*project);
    context.startFrames = project->frames;
    context.startFrameTimes = frameTimes(project->frames);
    context.startEnergy = project->audioEnergy;
    context.startTranscript = project->transcript;
    context.songOnly = !project->sourceBookmark;
    const PackAudioPlan audio =
        packAudioPlan(*project, job, project->hasUsableStems(VocalStemSplitter::fileChecks()));
    context.transcriptionPredicted = audio.transcriptionRuns;
    const std::string firstStatus =
        firstPackStatus(job, context.scorePicture, context.start, audio, project->sourceBookmark.has_value());

    // Clears needsResume and lastError, so the interrupted banner and resume logic stop pointing
    // at this project once it runs.
    updateSelectedProject([](QuillmarkProject& selected) {
        selected.phase = JobPhase::analyzing;
        selected.progress = 0;
        selected.lastError.reset();
        selected.needsResume = false;
    });
    bridges_.showAllItems();
    store_.setStatus(firstStatus);

    // The shared pointer is copied into the task's closure, which keeps the stages alive as long
    // as the task runs.
    auto stages = std::make_shared<PackStageHops>(this);
    store_.activeTask().start(
        [this, context, stages](const TaskTicket& ticket) {
            try {
                runPackJob(context, *stages, ticket.stopToken());
            } catch (const Cancelled&) {
                // The handle drops a cancelled task's own ending, so the
                // outcome takes a hop of its own and checks the serial there.
                postToMain(this, [this, serial = context.serial, projectID = context.projectID] {
                    applyPackCancellation(serial, projectID);
                });
            }
        },
        [] {},
        [this, serial = context.serial, projectID = context.projectID](std::exception_ptr error) {
            endPackJob(serial);
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& failure) {
                store_.showError(failure, projectID);
            }
        });
}

// Only the newest run clears runningJobProjectID, so an older run's late end cannot hide a newer
// run.
void PackJobController::endPackJob(std::uint64_t serial) {
    if (state_.jobSerial != serial)
        return;
    updatePackJob([](PackJobState& state) { state.runningJobProjectID.reset(); });
}

// It repeats the stage cleanup of stopPack for the cancelled run only if no newer run has started,
// then marks the project through markCancelled.
void PackJobController::applyPackCancellation(std::uint64_t serial, const Uuid& projectID) {
    if (state_.jobSerial != serial)
        return;
    endPackJob(serial);
    // A job ended by other means than Stop (its project deleted) leaves no
    // stage task behind either.
    tasks_.stemSplitTask.cancel();
    tasks_.scoringTask.cancel();
    tasks_.lyricPackTask.cancel();
    updatePackJob([](PackJobState& state) { state.scoringLive = state.lyricLive = false; });
    resetStemWatch();
    setSkippableStep(std::nullopt);
    markCancelled(store_, projectID);
}

// The scoring generation is raised first, so streamed batches and reports from the cancelled
// scoring carry a stale generation and are dropped.
void PackJobController::stopPack() {
    updatePackJob([](PackJobState& state) { ++state.scoringGeneration; });
    tasks_.stemSplitTask.cancel();
    tasks_.scoringTask.cancel();
    tasks_.lyricPackTask.cancel();
    updatePackJob([](PackJobState& state) {
        state.scoringLive = state.lyricLive = false;
        state.scoringSkipped = state.lyricSkipped = state.clipsSkipped = false;
    });
    resetStemWatch();
    setSkippableStep(std::nullopt);
    store_.activeTask().cancel();

    // The running job's own project; the selected one only when none runs.
    const std::optional<Uuid> target =
        state_.runningJobProjectID ? state_.runningJobProjectID : store_.selectedProjectID();
    // With neither a running job nor a selection, no project is marked, but the interrupted notice
    // is still set.
    if (target)
        store_.updateProject(
            *target, [](QuillmarkProject& project) { project.markJobInterrupted(); }, ProjectSave::now);
    // hasInterruptedJob and resumableProject read this notice.
    store_.setStatus(interruptedJobMessage, StatusNotice::interruptedJob);
}

// Nothing happens when no step is skippable. Clips has no task of its own here: it only sets
// clipsSkipped, shows status and clears the skippable step.
void PackJobController::skipCurrentStep() {
    if (!state_.skippableStep)
        return;
    switch (*state_.skippableStep) {
    case PackStepSkip::stemSplit:
        skipStemSplit();
        break;
    case PackStepSkip::lyrics:
        skipLyrics();
        break;
    case PackStepSkip::scoring:
        skipScoring();
        break;
    case PackStepSkip::clips:
        updatePackJob([](PackJobState& state) { state.clipsSkipped = true; });
        store_.setStatus("Skipped clips. Continuing the pack.");
        clearSkippableStep(PackStepSkip::clips);
        break;
    }
}

void PackJobController::skipStemSplit() {
    if (state_.skippableStep != PackStepSkip::stemSplit)
        return;
    // finishPackJob passes this notice into the summary note and then resets it.
    updatePackJob([](PackJobState& state) { state.stemSplitNotice = "Stem split skipped."; });
    resetStemWatch();
    store_.setStatus("Skipped stem split. Continuing the pack.");
    // Cancelling leaves the handle in place: the stage still waits for its
    // task's end, and the raised generation drops what that task reports.
    tasks_.stemSplitTask.cancel();
}

// The guard ignores a skip that arrives after the lyrics step is no longer the skippable one. The
// flag and status are set before the task is cancelled.
void PackJobController::skipLyrics() {
    if (state_.skippableStep != PackStepSkip::lyrics)
        return;
    updatePackJob([](PackJobState& state) { state.lyricSkipped = true; });
    store_.setStatus("Skipped lyrics. Continuing the pack.");
    clearSkippableStep(PackStepSkip::lyrics);
    tasks_.lyricPackTask.cancel();
}

// This follows the same order as skipLyrics: guard on the current step, set the flag, update the
// status, clear the step, then cancel the scoring task.
void PackJobController::skipScoring() {
    if (state_.skippableStep != PackStepSkip::scoring)
        return;
    updatePackJob([](PackJobState& state) { state.scoringSkipped = true; });
    store_.setStatus("Skipped scoring. Continuing the pack.");
    clearSkippableStep(PackStepSkip::scoring);
    tasks_.scoringTask.cancel();
}

} // namespace quillmark
