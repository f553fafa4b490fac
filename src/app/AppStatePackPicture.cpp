// The picture and scoring stage of a pack job: the master made readable, the
// still analysis in the scoring task with its reports and streamed stills,
// and its result applied to the job's project.

#include <algorithm>
#include <exception>
#include <optional>

#include "analysis/frames/MediaAnalyzerError.h"
#include "app/AppStatePackStages.h"
#include "model/DisplayTexts.h"
#include "model/FrameMotionLists.h"
#include "pipeline/PackAnalysis.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Deadline.h"

namespace quillmark {

namespace {

// Runs the picture and scoring stage. On the worker it makes the master readable, posting
// preparation progress into the first 0.2 of the bar. One hop then sets the status, marks
// scoringLive and starts the scoring task with options built from the job context. The task fills
// a pending result or failure, relays progress through scoringProgress and, when no person print
// is set, streams still batches to mergeStreamedFrames. After the wait, a last hop clears the
// scoring flags and the skip control, then applies the result, reports a skip, or rethrows the
// failure.
constexpr const char* skippedScoring = "Skipped scoring. Continuing the pack.";

// Copies the window, resume point, phase, starting frame times, energy, transcript, cache folder
// and person print from the job context. onFrames stays unset here and is added inside the task
// only when stills stream.
MediaAnalysisOptions analysisOptions(const PackJobContext& context) {
    MediaAnalysisOptions options;
    options.preset = context.preset;
    options.config = context.config;
    options.range = SongSection::Range{context.start.windowStart, context.start.windowEnd};
    options.resumeFrom = context.start.resumeTime;
    options.phase = context.start.pictureFactor;
    options.existingTimes = context.startFrameTimes;
    options.energy = context.startEnergy;
    options.cacheFolder = context.cacheFolder;
    options.transcript = context.startTranscript;
    options.personPrint = context.job.personPrint;
    return options;
}

// Rethrows the stored exception to test its type: true only for Cancelled, false for any other
// type.
bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

// True only for a MediaAnalyzerError whose case is noFrames. Every other error gives false.
bool isNoFrames(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const MediaAnalyzerError& failure) {
        return failure.value() == MediaAnalyzerError::Case::noFrames;
    } catch (...) {
        return false;
    }
}

} // namespace

// Scoring fills up to 0.55 of the bar: 0.5 shows as 0.275, and 1.2 is capped at 0.55. Posts that
// arrive after scoringLive is cleared are ignored.
void AppState::scoringProgress(const Uuid& projectID, const std::string& message, double fraction) {
    if (!packJob_.scoringLive)
        return;
    setProgress(std::min(0.55 * fraction, 0.55), projectID);
    setStatusMessage(message);
    switch (scoringSkipChange(message)) {
    case SkipChange::clear:
        clearSkippableStep(PackStepSkip::scoring);
        break;
    case SkipChange::set:
        setSkippableStep(PackStepSkip::scoring);
        break;
    case SkipChange::keep:
        break;
    }
}

void AppState::mergeStreamedFrames(const std::vector<CandidateFrame>& batch, const Uuid& projectID,
                                   std::uint64_t generation, const std::vector<CandidateFrame>& startFrames) {
    // Drops batches from an older scoring run whose posts arrive after a newer run has begun.
    if (generation != packJob_.scoringGeneration)
        return;
    QuillmarkProject* project = findProject(projectID);
    // Batches are merged only while the project is analyzing. Ones arriving after the result is
    // applied, or after a failure, change nothing.
    if (project == nullptr || project->phase != JobPhase::analyzing)
        return;
    // Saved with the result, not per batch.
    project->frames = mergeFrames(project->frames, batch, startFrames);
    emit projectChanged(projectID);
}

void AppState::PackStageHops::picture(PackRun& run, std::stop_token stop) {
    const PackJobContext& context = run.context;
    const Uuid projectID = context.projectID;

    // Preparation progress is posted rather than hopped, so the worker does not wait on the main
    // thread. Posts made after a stop are dropped, and progress is capped at 0.2.
    const std::filesystem::path readable = work_.readableMaster(
        *run.master, context.cacheFolder,
        [this, stop, projectID](const PreparationStage& stage, double fraction) {
            post(stop, [stage, fraction, projectID](AppState& state) {
                state.setStatusMessage(MasterOpen::preparationMessage(stage));
                state.setProgress(std::min(0.2 * fraction, 0.2), projectID);
            });
        },
        stop);

    PendingResult<MediaAnalysisResult> pending;
    hop(stop, [&](AppState& state) {
        const PackStartPoint& start = context.start;
        state.setStatusMessage(
            progressDetail(context.job.markHeroes ? "Generating hero stills" : "Scoring stills", std::nullopt,
                           std::nullopt, start.resumeTime.value_or(start.windowStart), start.windowEnd));
        state.setProgress(0.08, projectID);
        state.updatePackJob([](PackJobState& job) { job.scoringLive = true; });
        // The lambda is mutable so that it can set onFrames on its own copy of the options.
        state.tasks_.scoringTask.start(
            [analyze = work_.analyzeFrames, readable, options = analysisOptions(context), pending,
             self = &state, projectID, generation = context.scoringGeneration,
             startFrames = context.startFrames,
             streams = !context.job.personPrint](const TaskTicket& ticket) mutable {
                const AnalysisProgress progress = [ticket, self, projectID](const std::string& message,
                                                                            double fraction) {
                    ticket.post([self, projectID, message, fraction] {
                        self->scoringProgress(projectID, message, fraction);
                    });
                };
                // Stills stream only when there is no person print; a person search's stills
                // arrive with the result.
                if (streams)
                    options.onFrames = [ticket, self, projectID, generation,
                                        startFrames](const std::vector<CandidateFrame>& batch) {
                        ticket.post([self, projectID, generation, startFrames, batch] {
                            self->mergeStreamedFrames(batch, projectID, generation, startFrames);
                        });
                    };
                try {
                    pending.deliver(analyze(readable, options, progress, ticket.stopToken()));
                } catch (...) {
                    // Every exception, a stop included, is stored as the pending failure and
                    // judged after the wait.
                    pending.fail(std::current_exception());
                }
            },
            [] {});
    });

    std::optional<MediaAnalysisResult> result;
    std::exception_ptr failure;
    bool emptyResult = false;
    try {
        // When a stop was requested, a failure surfaces as Cancelled rather than as the task's own
        // error.
        result = pending.wait(stop);
    } catch (...) {
        if (stop.stop_requested())
            throw Cancelled();
        failure = std::current_exception();
    }
    // emptyResult tells applyAnalysis that the stills the search started with stand unchanged.
    if (failure && context.job.personPrint && isNoFrames(failure)) {
        // A person search that found nothing new goes on over the stills it
        // started with.
        result = MediaAnalysisResult{};
        emptyResult = true;
        failure = nullptr;
    }
    std::optional<PersonSearch> person;
    if (context.job.personPrint)
        person = PersonSearch{*context.job.personPrint, context.job.personID};
    // Face prints are filled on the worker, before the hop, only when there is both a result and a
    // person search.
    if (result && person)
        fillFacePrints(result->frames);

    hop(stop, [&](AppState& state) {
        state.tasks_.scoringTask.cancel(); // it has ended; let go of its worker
        // The skip flag is read before the reset that follows.
        const bool skipped = state.packJob_.scoringSkipped;
        state.updatePackJob([](PackJobState& job) {
            job.scoringLive = false;
            job.scoringSkipped = false;
        });
        state.clearSkippableStep(PackStepSkip::scoring);
        if (result) {
            state.updateProject(projectID, [&](QuillmarkProject& project) {
                applyAnalysis(project, *result, person, context.startFrames, emptyResult);
            });
            return;
        }
        // A task stopped by the user's skip is not a failure: the stage returns and the pack goes
        // on. A cancellation without a skip, and every other failure, is rethrown.
        if (isCancellation(failure) && skipped) {
            state.setStatusMessage(skippedScoring);
            return;
        }
        std::rethrow_exception(failure);
    });
}

} // namespace quillmark
