// The lyrics stage of a pack job: a transcript that belongs to the audio is
// kept; otherwise the best-heard audio (the vocal stem first) is transcribed
// in the transcription task, whose result is used even after a skip when it
// brought lines. Without transcript work only a missing energy map is filled.

#include <algorithm>
#include <optional>

#include "app/AppStatePackStages.h"
#include "app/master/MasterSession.h"
#include "model/Transcript.h"
#include "pipeline/PackAnalysis.h"
#include "pipeline/PackAudioChanges.h"
#include "platform/foundation/Deadline.h"

namespace quillmark {

namespace {

// Runs the lyrics stage of a pack job on the job's worker and reaches the model only through
// blocking hops. A first hop copies the project and, when the job's master is the open one, its
// preview path. From that copy the stage decides whether a transcript is needed and whether the
// energy map is missing. When transcription is needed or predicted, it picks the audio, starts the
// lyric pack task, waits on a pending result that the task fills, and applies that result in a
// last hop. While lyricLive is set, lyricProgress relays the task's progress.
constexpr const char* noAudioText =
    "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";
constexpr const char* transcribingText = "Transcribing lyrics";
constexpr const char* cuttingText = "Cutting clips at local audio peaks and lyric hits.";
// Progress shown when the stage ends without running the task. It sits just under the 0.85 that
// the transcription span reaches (0.70 + 0.15).
constexpr double settledProgress = 0.82;
// Task fractions map into 0.70–0.85: a fraction of 0.5 shows as 0.70 + 0.15 × 0.5 = 0.775.
constexpr double transcriptionStart = 0.70;
constexpr double transcriptionSpan = 0.15;

// lyricSkipChange reads a status message and says whether the lyrics step becomes skippable, stops
// being skippable, or keeps its state. With keep, the skip control is left as it is.
void applyLyricSkip(AppState& state, std::string_view message) {
    switch (lyricSkipChange(message)) {
    case SkipChange::clear:
        state.clearSkippableStep(PackStepSkip::lyrics);
        break;
    case SkipChange::set:
        state.setSkippableStep(PackStepSkip::lyrics);
        break;
    case SkipChange::keep:
        break;
    }
}

} // namespace

// Runs on the main thread from the task's posts. Once the last hop clears lyricLive, late posts
// change neither progress nor status, so the bar cannot fall back into the transcription range.
void AppState::lyricProgress(const Uuid& projectID, const std::string& message, double fraction) {
    if (!packJob_.lyricLive)
        return;
    setProgress(transcriptionStart + transcriptionSpan * fraction, projectID);
    setStatusMessage(message);
    applyLyricSkip(*this, message);
}

void AppState::PackStageHops::lyrics(PackRun& run, std::stop_token stop) {
    const PackJobContext& context = run.context;
    const PackJob& job = context.job;
    const Uuid projectID = context.projectID;

    struct Look {
        std::optional<QuillmarkProject> project;
        std::optional<std::filesystem::path> preview;
    };
    // The project is copied by value, so the worker reads a snapshot that later main-thread edits
    // do not change.
    const Look look = hop(stop, [&](AppState& state) {
        Look seen;
        if (const QuillmarkProject* found = state.project(projectID))
            seen.project = *found;
        // The open preview is a way to this job's master only while that
        // master is the open one; a project with a song never uses it.
        const MasterAccessState& access = state.master().state();
        // The preview is taken only when there is no song grant, there is a master grant, a
        // preview URL has been resolved, and the open source bookmark equals this job's master
        // grant.
        if (!context.songGrant && context.masterGrant && access.resolvedPreviewURL &&
            access.sourceAccessBookmark == context.masterGrant)
            seen.preview = access.resolvedPreviewURL;
        return seen;
    });
    // Example: with transcription on, not forced and a transcript current for run.audioKey, the
    // result is false. A missing project always needs one. With job.transcribe off, the result is
    // always false.
    const bool transcriptionNeeded = job.transcribe && (job.forceTranscribe || !look.project ||
                                                        !look.project->transcriptIsCurrent(run.audioKey));
    // A project that has gone counts as missing its energy too.
    const bool energyMissing = !look.project || look.project->audioEnergy.empty();

    // The stage can stop here only when the transcript is current and energy is present.
    if (job.transcribe && !transcriptionNeeded && !energyMissing) {
        hop(stop, [&](AppState& state) {
            state.setStatusMessage("Using existing transcript");
            state.setProgress(settledProgress, projectID);
        });
        return;
    }

    // The run's vocal stem is tried before the project's stem path, which is empty when there is
    // no project. The result carries the URL to transcribe and whether it is audible.
    const LyricAudio picked = pickLyricAudio(run.vocalStem, look.project ? look.project->vocalStemPath : "",
                                             run.audio, look.preview, work_.hasAudibleAudio, stop);
    // A positive saved duration is used as is; otherwise the duration is measured from the run's
    // audio.
    const double duration = look.project && look.project->sourceDuration > 0
                                ? look.project->sourceDuration
                                : work_.mediaDuration(run.audio, stop);

    // Nothing to transcribe and nothing predicted: at most the energy map is filled, and no task
    // starts.
    if (!transcriptionNeeded && !context.transcriptionPredicted) {
        if (energyMissing)
            energyStep(run, duration, stop);
        return;
    }
    // Inaudible audio with a transcript needed: the old transcript is dropped and the status is
    // set to noAudio instead of starting a task.
    if (transcriptionNeeded && picked.audible == false) {
        hop(stop, [&](AppState& state) {
            state.updateProject(projectID, [](QuillmarkProject& project) {
                project.transcript.clear();
                project.transcriptStatus = TranscriptStatus::noAudio;
            });
            state.setStatusMessage(noAudioText);
            state.setProgress(settledProgress, projectID);
        });
        return;
    }

    // When transcription was predicted but not needed, the task still runs, and the status names
    // clip cutting instead of transcribing.
    const std::string text = transcriptionNeeded ? transcribingText : cuttingText;
    hop(stop, [&](AppState& state) {
        state.setStatusMessage(text);
        state.setProgress(transcriptionStart, projectID);
        applyLyricSkip(state, text);
    });
    // The authorization hook runs on the worker, only when a transcript will be made and the hook
    // is set.
    if (transcriptionNeeded && work_.requestAuthorization)
        work_.requestAuthorization();

    // Filled once: by the skip branch below or by the task, never both.
    PendingResult<AudioAnalysis> pending;
    hop(stop, [&](AppState& state) {
        // A skip that came before the task started yields a failed result, and no task is started.
        if (state.packJob_.lyricSkipped) {
            pending.deliver(AudioAnalysis{{}, {}, TranscriptStatus::failed});
            return;
        }
        // lyricLive is set before the task starts so that its first progress posts are accepted.
        state.updatePackJob([](PackJobState& job) { job.lyricLive = true; });
        // The duration passed to the task is at least 1.0, so a duration of 0 becomes 1.0.
        state.tasks_.lyricPackTask.start(
            [transcribe = work_.transcribe, url = picked.url, duration = std::max(duration, 1.0), pending,
             self = &state, projectID](const TaskTicket& ticket) {
                // The progress callback runs on the task's worker and posts each report through
                // the ticket to lyricProgress on the main thread.
                const AudioActionAnalyzer::Progress progress =
                    [ticket, self, projectID](const std::string& message, double fraction) {
                        ticket.post([self, projectID, message, fraction] {
                            self->lyricProgress(projectID, message, fraction);
                        });
                    };
                try {
                    pending.deliver(transcribe(url, duration, progress, ticket.stopToken()));
                } catch (...) {
                    // The transcription never fails the job: a stop or a fault
                    // reads as a failed attempt.
                    pending.deliver(AudioAnalysis{{}, {}, TranscriptStatus::failed});
                }
            },
            [] {});
    });

    const AudioAnalysis result = pending.wait(stop);
    // The skip flag is read before it is reset. Both flags and the skip control are cleared so
    // that the next stage starts with none set.
    hop(stop, [&](AppState& state) {
        state.tasks_.lyricPackTask.cancel(); // it has ended; let go of its worker
        const bool skipped = state.packJob_.lyricSkipped;
        state.updatePackJob([](PackJobState& job) {
            job.lyricSkipped = false;
            job.lyricLive = false;
        });
        state.clearSkippableStep(PackStepSkip::lyrics);
        const int segments = static_cast<int>(result.segments.size());
        // isSettled decides from the status, the skip and the segment count whether the result
        // stands. applyLyricResult and the skip message both depend on it.
        const bool settled = isSettled(result.status, skipped, segments);
        state.updateProject(projectID, [&](QuillmarkProject& project) {
            applyLyricResult(project, result, transcriptionNeeded, settled, skipped, run.audioKey, duration);
        });
        if (skipped && !settled)
            state.setStatusMessage("Skipped lyrics. Continuing the pack.");
    });
}

// Energy is computed on the worker for a duration of at least 1 second. An empty map leaves the
// saved energy alone, and the measured duration fills sourceDuration only when the saved one is
// not positive.
void AppState::PackStageHops::energyStep(PackRun& run, double duration, std::stop_token stop) {
    const std::vector<AudioEnergySample> energy = work_.energyMap(run.audio, std::max(duration, 1.0), stop);
    hop(stop, [&](AppState& state) {
        state.updateProject(run.context.projectID, [&](QuillmarkProject& project) {
            if (!energy.empty())
                project.audioEnergy = energy;
            if (project.sourceDuration <= 0)
                project.sourceDuration = duration;
        });
    });
}

} // namespace quillmark
