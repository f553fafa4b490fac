// The stems stage of a pack job: stems that already belong to the audio, a
// separated pair in the stem cache, else a split in the stem task under the
// stem watch. A missing tool, a failure and a skip leave a notice; the job
// always goes on.

#include <exception>
#include <optional>

#include "analysis/audio/VocalStemSplitter.h"
#include "app/ProjectStore.h"
#include "app/pack/PackStageHops.h"
#include "pipeline/PackAudioChanges.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Deadline.h"

namespace quillmark {

namespace {

// Status for stems reused from the project or adopted from the cache.
constexpr const char* usingVocals = "Using existing vocals";
// Progress reported when the stage ends by reusing stems.
constexpr double vocalsProgress = 0.62;

} // namespace

// Reports for an older stem generation are ignored. Otherwise the skip offer, the stem clock, the
// watch and the task are all stopped. A cancelled job leaves no notice, while a user skip leaves
// one.
void PackJobController::stemSplitSkipped(std::uint64_t generation, bool jobCancelled) {
    if (generation != state_.stemGeneration)
        return;
    clearSkippableStep(PackStepSkip::stemSplit);
    tasks_.stemClock.cancel();
    stemWatch_.reset();
    tasks_.stemSplitTask.cancel();
    if (jobCancelled)
        return;
    updatePackJob([](PackJobState& state) { state.stemSplitNotice = "Stem split skipped."; });
    store_.setStatus("Skipped stem split. Continuing the pack.");
}

// The failure's own text becomes the notice when it is a std::exception with a non-empty message;
// otherwise the default text is used.
void PackJobController::stemSplitFailed(std::uint64_t generation, std::exception_ptr error) {
    if (generation != state_.stemGeneration)
        return;
    stopStemWatch(generation);
    tasks_.stemSplitTask.cancel();
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        message = failure.what();
    } catch (...) {
    }
    if (message.empty())
        message = "Stem split stopped. The pack is continuing without stems.";
    updatePackJob([&](PackJobState& state) { state.stemSplitNotice = message; });
    store_.setStatus(message);
}

void PackJobController::PackStageHops::stems(PackRun& run, std::stop_token stop) {
    const PackJobContext& context = run.context;
    const Uuid projectID = context.projectID;

    // A forced split bypasses both reuse paths.
    if (!context.job.forceStems) {
        const auto project = hop(stop, [&](PackJobController& pack) -> std::optional<QuillmarkProject> {
            const QuillmarkProject* found = pack.store_.project(projectID);
            return found != nullptr ? std::optional(*found) : std::nullopt;
        });
        // Stems that are current for this run's audio key, checked with the splitter's file
        // checks, are reused as they are.
        if (project && project->stemsAreCurrent(run.audioKey, VocalStemSplitter::fileChecks())) {
            run.vocalStem = std::filesystem::path(project->vocalStemPath);
            hop(stop, [&](PackJobController& pack) {
                pack.store_.setStatus(usingVocals);
                pack.store_.setProgress(vocalsProgress, projectID);
            });
            return;
        }
        if (const auto cached = work_.cachedStems(projectID)) {
            const bool adopted = hop(stop, [&](PackJobController& pack) {
                const QuillmarkProject* found = pack.store_.project(projectID);
                // Cached stems are adopted only when the project still exists and its audio work
                // source key is empty.
                if (found == nullptr || !found->audioWorkSourceKey.empty())
                    return false;
                pack.store_.updateProject(
                    projectID,
                    [&](QuillmarkProject& project) { adoptCachedStems(project, *cached, run.audioKey); },
                    ProjectSave::now);
                pack.store_.setStatus(usingVocals);
                pack.store_.setProgress(vocalsProgress, projectID);
                return true;
            });
            if (adopted) {
                run.vocalStem = cached->first;
                return;
            }
        }
    }

    // A missing or unusable tool leaves its message as the notice and status, and no split runs.
    if (const auto problem = work_.stemToolProblem()) {
        hop(stop, [&](PackJobController& pack) {
            pack.updatePackJob([&](PackJobState& job) { job.stemSplitNotice = problem->what(); });
            pack.store_.setStatus(problem->what());
        });
        return;
    }

    PendingResult<VocalStemSplitter::StemPair> pending;
    // Each split gets a new generation, and signals from its task carry it, so reports and results
    // from an older split are dropped by the generation checks.
    const std::uint64_t generation = hop(stop, [&](PackJobController& pack) {
        pack.updatePackJob([](PackJobState& job) { ++job.stemGeneration; });
        const std::uint64_t g = pack.state_.stemGeneration;
        pack.tasks_.stemSplitTask.start(
            [split = work_.splitStems, projectID, audio = run.audio, pending, self = &pack,
             g](const TaskTicket& ticket) {
                const VocalStemSplitter::UpdateHandler onUpdate = [ticket, self, projectID,
                                                                   g](const StemSplitSignal& signal) {
                    ticket.post(
                        [self, signal, projectID, g] { self->noteStemSplitSignal(signal, projectID, g); });
                };
                try {
                    pending.deliver(split(projectID, audio, onUpdate, ticket.stopToken()));
                } catch (...) {
                    pending.fail(std::current_exception());
                }
            },
            [] {});
        // The stem clock starts after the task, under the same generation.
        pack.startStemClock(projectID, g);
        return g;
    });

    std::optional<VocalStemSplitter::StemPair> stems;
    std::exception_ptr failure;
    try {
        stems = pending.wait(stop);
    } catch (...) {
        // A stop of the job ends the stage as Cancelled. Other errors are sorted on the main
        // thread below.
        if (stop.stop_requested())
            throw Cancelled();
        failure = std::current_exception();
    }

    if (stems) {
        // A newer job or a skip may have taken over; the vocals still serve
        // this run's lyrics.
        run.vocalStem = stems->first;
        hop(stop, [&](PackJobController& pack) {
            // Only the current generation stops the watch and adopts the stems into the project.
            if (generation != pack.state_.stemGeneration)
                return;
            pack.stopStemWatch(generation);
            pack.tasks_.stemSplitTask.cancel();
            pack.store_.updateProject(
                projectID, [&](QuillmarkProject& project) { adoptStems(project, *stems, run.audioKey); },
                ProjectSave::now);
        });
        return;
    }
    hop(stop, [&](PackJobController& pack) {
        bool cancelled = false;
        try {
            std::rethrow_exception(failure);
        } catch (const Cancelled&) {
            cancelled = true;
        } catch (...) {
        }
        // A cancellation of the split without a job stop counts as a skip and leaves its notice;
        // any other error goes through the failure path.
        if (cancelled)
            pack.stemSplitSkipped(generation, false);
        else
            pack.stemSplitFailed(generation, failure);
    });
}

} // namespace quillmark
