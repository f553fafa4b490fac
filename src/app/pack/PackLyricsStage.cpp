// The lyrics stage of a pack job: a transcript that belongs to the audio is
// kept; otherwise the best-heard audio (the vocal stem first) is transcribed
// in the transcription task, whose result is used even after a skip when it
// brought lines. Without transcript work only a missing energy map is filled.

#include <algorithm>
#include <optional>

#include "analysis/audio/ProgressTexts.h"
#include "app/ProjectStore.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackStageHops.h"
#include "model/Transcript.h"
#include "pipeline/PackAnalysis.h"
#include "pipeline/PackAudioChanges.h"
#include "pipeline/PackProgressTexts.h"
#include "platform/foundation/Deadline.h"

namespace quillmark {

namespace {

constexpr double settledProgress = 0.82;
constexpr double transcriptionStart = 0.70;
constexpr double transcriptionSpan = 0.15;

// Turns a progress message into a change of the lyrics skip offer: lyricSkipChange decides whether
// the offer is raised, withdrawn or left as it is. Both the task's reports and the stage's own
// opening text go through here.
void applyLyricSkip(PackJobController& pack, std::string_view message) {
    switch (lyricSkipChange(message)) {
    case SkipChange::clear:
        pack.clearSkippableStep(PackStepSkip::lyrics);
        break;
    case SkipChange::set:
        pack.setSkippableStep(PackStepSkip::lyrics);
        break;
    case SkipChange::keep:
        break;
    }
}

} // namespace

// Reports from the transcription task arrive on the main thread and are dropped once lyricLive is
// false, so reports that arrive after the result was applied move neither progress nor status.
void PackJobController::lyricProgress(const Uuid& projectID, const std::string& message, double fraction) {
    if (!state_.lyricLive)
        return;
    // Maps the task's 0–1 fraction onto 0.70–0.85; for example, a fraction of 0.5 gives 0.70 +
    // 0.15 × 0.5 = 0.775.
    store_.setProgress(transcriptionStart + transcriptionSpan * fraction, projectID);
    store_.setStatus(message);
    applyLyricSkip(*this, message);
}

void PackJobController::PackStageHops::lyrics(PackRun& run, std::stop_token stop) {
    const PackJobContext& context = run.context;
    const PackJob& job = context.job;
    const Uuid projectID = context.projectID;

    struct Look {
        std::optional<QuillmarkProject> project;
        std::optional<std::filesystem::path> preview;
    };
    // The project is copied on the main thread, so the rest of the stage reads a snapshot from the
    // worker.
    const Look look = hop(stop, [&](PackJobController& pack) {
        Look seen;
        if (const QuillmarkProject* found = pack.store_.project(projectID))
            seen.project = *found;
        // The open preview is a way to this job's master only while that
        // master is the open one; a project with a song never uses it.
        const MasterAccessState& access = pack.master_.state();
        if (!context.songGrant && context.masterGrant && access.sourceAccessBookmark == *context.masterGrant)
            seen.preview = access.resolvedPreviewURL;
        return seen;
    });
    // A transcript is needed when the job transcribes and either forces it, finds no project, or
    // finds a transcript that is not current for this run's audio key.
    const bool transcriptionNeeded = job.transcribe && (job.forceTranscribe || !look.project ||
                                                        !look.project->transcriptIsCurrent(run.audioKey));
    const bool energyMissing = !look.project || look.project->audioEnergy.empty();

    // The transcript is current and an energy map is present, so the stage settles at once with no
    // audio work.
    if (job.transcribe && !transcriptionNeeded && !energyMissing) {
        hop(stop, [&](PackJobController& pack) {
            pack.store_.setStatus("Using existing transcript");
            pack.store_.setProgress(settledProgress, projectID);
        });
        return;
    }

    const LyricAudio picked = pickLyricAudio(run.vocalStem, look.project ? look.project->vocalStemPath : "",
                                             run.audio, look.preview, work_.hasAudibleAudio, stop);
    // Uses the project's stored duration when it is positive; otherwise the run's audio is
    // measured.
    const double duration = look.project && look.project->sourceDuration > 0
                                ? look.project->sourceDuration
                                : work_.mediaDuration(run.audio, stop);

    // With no transcript needed and none predicted, only a missing energy map is filled. A
    // predicted transcription still runs the task below, under the clip-cutting text.
    if (!transcriptionNeeded && !context.transcriptionPredicted) {
        if (energyMissing)
            energyStep(run, duration, stop);
        return;
    }
    // Only audio reported as not audible clears the transcript and marks it noAudio. The change is
    // saved at once and the stage ends at the settled progress.
    if (transcriptionNeeded && picked.audible == false) {
        hop(stop, [&](PackJobController& pack) {
            pack.store_.updateProject(
                projectID,
                [](QuillmarkProject& project) {
                    project.transcript.clear();
                    project.transcriptStatus = TranscriptStatus::noAudio;
                },
                ProjectSave::now);
            pack.store_.setStatus(std::string(AudioProgressTexts::noAudio));
            pack.store_.setProgress(settledProgress, projectID);
        });
        return;
    }

    const std::string text(transcriptionNeeded ? AudioProgressTexts::transcribingLyrics
                                               : PackProgressTexts::cuttingClips);
    hop(stop, [&](PackJobController& pack) {
        pack.store_.setStatus(text);
        pack.store_.setProgress(transcriptionStart, projectID);
        applyLyricSkip(pack, text);
    });
    // The authorization hook is asked only when a real transcript is due and the hook is set.
    if (transcriptionNeeded && work_.requestAuthorization)
        work_.requestAuthorization();

    PendingResult<AudioAnalysis> pending;
    hop(stop, [&](PackJobController& pack) {
        // A skip that came before the task could start delivers a failed analysis at once, so the
        // wait below returns without any transcription running.
        if (pack.state_.lyricSkipped) {
            pending.deliver(AudioAnalysis{{}, {}, TranscriptStatus::failed});
            return;
        }
        // lyricLive is raised before the start so the task's first progress reports are accepted.
        pack.updatePackJob([](PackJobState& job) { job.lyricLive = true; });
        pack.tasks_.lyricPackTask.start(
            [transcribe = work_.transcribe, url = picked.url, duration = std::max(duration, 1.0), pending,
             self = &pack, projectID](const TaskTicket& ticket) {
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

    // Blocks this worker until the task delivers or the job is stopped.
    const AudioAnalysis result = pending.wait(stop);
    hop(stop, [&](PackJobController& pack) {
        pack.tasks_.lyricPackTask.cancel(); // it has ended; let go of its worker
        // The skip flag is read before it is reset below, because the result is judged by it.
        const bool skipped = pack.state_.lyricSkipped;
        pack.updatePackJob([](PackJobState& job) {
            job.lyricSkipped = false;
            job.lyricLive = false;
        });
        pack.clearSkippableStep(PackStepSkip::lyrics);
        const int segments = static_cast<int>(result.segments.size());
        // isSettled weighs the status, the skip and the number of segments. A skipped attempt can
        // still count when it brought lines.
        const bool settled = isSettled(result.status, skipped, segments);
        pack.store_.updateProject(
            projectID,
            [&](QuillmarkProject& project) {
                applyLyricResult(project, result, transcriptionNeeded, settled, skipped, run.audioKey,
                                 duration);
            },
            ProjectSave::now);
        // The skip notice is shown only when the skipped attempt left nothing settled.
        if (skipped && !settled)
            pack.store_.setStatus("Skipped lyrics. Continuing the pack.");
    });
}

// The energy map is computed on the worker and written on the main thread. An empty map leaves the
// stored one untouched, and the duration is written only when the project had none that was
// positive.
void PackJobController::PackStageHops::energyStep(PackRun& run, double duration, std::stop_token stop) {
    const std::vector<AudioEnergySample> energy = work_.energyMap(run.audio, std::max(duration, 1.0), stop);
    hop(stop, [&](PackJobController& pack) {
        pack.store_.updateProject(
            run.context.projectID,
            [&](QuillmarkProject& project) {
                if (!energy.empty())
                    project.audioEnergy = energy;
                if (project.sourceDuration <= 0)
                    project.sourceDuration = duration;
            },
            ProjectSave::now);
    });
}

} // namespace quillmark
