// The picture and scoring stage of a pack job: the master made readable, the
// still analysis in the scoring task with its reports and streamed stills,
// and its result applied to the job's project.

#include <algorithm>
#include <exception>
#include <optional>

#include "analysis/frames/MediaAnalyzerError.h"
#include "app/ProjectStore.h"
#include "app/pack/PackStageHops.h"
#include "model/DisplayTexts.h"
#include "model/FrameMotionLists.h"
#include "pipeline/PackAnalysis.h"
#include "pipeline/PackJobContext.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Deadline.h"

namespace quillmark {

namespace {

// Status shown when scoring ended because the user skipped it; the job then goes on to its next
// stage.
constexpr const char* skippedScoring = "Skipped scoring. Continuing the pack.";

// Copies the job's window, resume time, phase, earlier still times, energy, cache folder,
// transcript and person print into the analyzer options. onFrames is left unset here and added in
// the task only when stills stream.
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

// Tells a stop apart from other failures by rethrowing the stored exception and matching its type.
bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

// True only for the analyzer's noFrames case; any other error, analyzer or not, gives false.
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

// Drops reports once scoringLive is false. Progress is capped at 0.55, so a fraction of 0.4 gives
// 0.22 and anything from 1 upward gives 0.55. The skip offer then follows the message, as with
// lyrics.
void PackJobController::scoringProgress(const Uuid& projectID, const std::string& message, double fraction) {
    if (!state_.scoringLive)
        return;
    store_.setProgress(std::min(0.55 * fraction, 0.55), projectID);
    store_.setStatus(message);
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

// A batch from an older scoring generation, or one for a project that is no longer analyzing, is
// dropped, so a late worker cannot write into a newer job's stills.
void PackJobController::mergeStreamedFrames(const std::vector<CandidateFrame>& batch, const Uuid& projectID,
                                            std::uint64_t generation,
                                            const std::vector<CandidateFrame>& startFrames) {
    if (generation != state_.scoringGeneration)
        return;
    const QuillmarkProject* project = store_.project(projectID);
    if (project == nullptr || project->phase != JobPhase::analyzing)
        return;
    // Saved with the result, not per batch.
    store_.updateProject(
        projectID,
        [&](QuillmarkProject& analysing) {
            // Each batch is merged against the current frames and the job's starting stills.
            analysing.frames = mergeFrames(analysing.frames, batch, startFrames);
        },
        ProjectSave::unsaved);
}

void PackJobController::PackStageHops::picture(PackRun& run, std::stop_token stop) {
    const PackJobContext& context = run.context;
    const Uuid projectID = context.projectID;

    // Runs on this worker. Preparation reports are posted without waiting and take progress up to
    // 0.2; for example, a fraction of 0.5 gives 0.1.
    const std::filesystem::path readable = work_.readableMaster(
        *run.master, context.cacheFolder,
        [this, stop, projectID](const PreparationStage& stage, double fraction) {
            post(stop, [stage, fraction, projectID](PackJobController& pack) {
                pack.store_.setStatus(MasterOpen::preparationMessage(stage));
                pack.store_.setProgress(std::min(0.2 * fraction, 0.2), projectID);
            });
        },
        stop);

    PendingResult<MediaAnalysisResult> pending;
    hop(stop, [&](PackJobController& pack) {
        pack.store_.setStatus(scoringStatus(context.job, context.start));
        pack.store_.setProgress(0.08, projectID);
        // scoringLive is raised before the task starts so its first reports are not dropped.
        pack.updatePackJob([](PackJobState& job) { job.scoringLive = true; });
        pack.tasks_.scoringTask.start(
            [analyze = work_.analyzeFrames, readable, options = analysisOptions(context), pending,
             self = &pack, projectID, generation = context.scoringGeneration,
             startFrames = context.startFrames,
             streams = !context.job.personPrint](const TaskTicket& ticket) mutable {
                const AnalysisProgress progress = [ticket, self, projectID](const std::string& message,
                                                                            double fraction) {
                    ticket.post([self, projectID, message, fraction] {
                        self->scoringProgress(projectID, message, fraction);
                    });
                };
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
                    // Any exception, including a stop, reaches the waiting stage through pending.
                    pending.fail(std::current_exception());
                }
            },
            [] {});
    });

    std::optional<MediaAnalysisResult> result;
    std::exception_ptr failure;
    bool emptyResult = false;
    try {
        result = pending.wait(stop);
    } catch (...) {
        // A stop of the job ends the stage as Cancelled. Any other failure is kept and judged on
        // the main thread.
        if (stop.stop_requested())
            throw Cancelled();
        failure = std::current_exception();
    }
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
    // Face prints are filled only when there is both a result and a person search.
    if (result && person)
        fillFacePrints(result->frames);

    hop(stop, [&](PackJobController& pack) {
        pack.tasks_.scoringTask.cancel(); // it has ended; let go of its worker
        // Read before the reset, since it decides whether a cancellation counts as a skip.
        const bool skipped = pack.state_.scoringSkipped;
        pack.updatePackJob([](PackJobState& job) {
            job.scoringLive = false;
            job.scoringSkipped = false;
        });
        pack.clearSkippableStep(PackStepSkip::scoring);
        if (result) {
            pack.store_.updateProject(
                projectID,
                [&](QuillmarkProject& project) {
                    applyAnalysis(project, *result, person, context.startFrames, emptyResult);
                },
                ProjectSave::now);
            return;
        }
        // A cancellation caused by a skip ends scoring with a notice and lets the job go on.
        if (isCancellation(failure) && skipped) {
            pack.store_.setStatus(skippedScoring);
            return;
        }
        // Every other failure, including a cancellation without a skip, is rethrown from the hop.
        std::rethrow_exception(failure);
    });
}

} // namespace quillmark
