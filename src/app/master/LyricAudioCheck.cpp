// Whether a project's audio can be heard at all before any lyrics exist, so
// the studio can say that none can be transcribed.

#include <memory>

#include "app/ProjectStore.h"
#include "app/intake/AudibleAudio.h"
#include "app/intake/StatusTexts.h"
#include "app/master/MasterSession.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Shared between the check and the probe it runs; set once by the probe.
struct LyricHeard {
    std::optional<bool> canHear;
};

} // namespace

void MasterSession::refreshLyricAudioCheck() {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr)
        return;
    // Clears a no-audio notice that no longer matches the selected project, for example after the
    // selection moved to another project.
    if (store_.statusNotice() == StatusNotice::noAudio &&
        project->transcriptStatus != TranscriptStatus::noAudio)
        store_.setStatus("");
    // The check runs only when there is no transcript yet, the project is not busy, no master
    // preparation is running, and at least one grant exists.
    if (!project->transcript.empty() || project->isBusy() || state_.masterPrepareActive ||
        (!project->sourceBookmark && !project->audioBookmark))
        return;

    // Values are copied out here, so the worker never reads the project from the store.
    const Uuid projectID = project->id;
    const auto masterGrant = project->sourceBookmark;
    const auto songGrant = project->audioBookmark;
    const std::string vocalStemPath = project->vocalStemPath;
    // The readable preview is passed only when there is no separate song grant.
    const std::optional<fs::path> preview = songGrant ? std::nullopt : state_.resolvedPreviewURL;

    tasks_.lyricAudioTask.start(
        [masterGrant, songGrant, vocalStemPath, preview](const TaskTicket& ticket) {
            // canHear stays none if withAudioSource throws or never calls the body.
            auto heard = std::make_shared<LyricHeard>();
            try {
                withAudioSource(masterGrant, songGrant,
                                [&](const std::optional<fs::path>&, const fs::path& audio) {
                                    heard->canHear = audibleAudioVerdict(std::nullopt, vocalStemPath, audio,
                                                                         preview, ticket.stopToken())
                                                         .second;
                                });
            } catch (const std::exception&) {
                // A grant that does not resolve: nothing to tell.
            }
            // None means no verdict, and the completion below ignores it.
            return heard->canHear;
        },
        [this, projectID](std::optional<bool> canHear) {
            const QuillmarkProject* selected = store_.selectedProject();
            // Checks again on the main thread, because the selection, transcript or phase may have
            // changed while the worker ran.
            if (selected == nullptr || selected->id != projectID || !selected->transcript.empty() ||
                selected->phase == JobPhase::analyzing || !canHear)
                return;
            if (!*canHear) {
                store_.updateProject(
                    projectID,
                    [](QuillmarkProject& project) {
                        // Checks again inside the update, since this runs on the stored project
                        // rather than the snapshot above.
                        if (project.transcript.empty())
                            project.transcriptStatus = TranscriptStatus::noAudio;
                    },
                    ProjectSave::now);
                // An audio-repair notice takes precedence and is not replaced by the no-audio one.
                if (store_.statusNotice() != StatusNotice::audioRepair)
                    store_.setStatus(std::string(noAudioNotice), StatusNotice::noAudio);
                return;
            }
            // When the audio is audible, the only thing to do is undo an earlier noAudio mark.
            if (selected->transcriptStatus != TranscriptStatus::noAudio)
                return;
            store_.updateProject(
                projectID,
                [](QuillmarkProject& project) {
                    if (project.transcript.empty() && project.transcriptStatus == TranscriptStatus::noAudio)
                        project.transcriptStatus = TranscriptStatus::none;
                },
                ProjectSave::now);
            if (store_.statusNotice() == StatusNotice::noAudio)
                store_.setStatus("");
        });
}

} // namespace quillmark
