// Whether a project's audio can be heard at all before any lyrics exist, so
// the studio can say that none can be transcribed.

#include "app/AppState.h"

#include <algorithm>

#include "app/intake/AudibleAudio.h"
#include "app/intake/StatusTexts.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Shared between the check and the probe it runs; set once by the probe.
struct LyricHeard {
    // This stays empty when the grant does not resolve, and the main-thread handler treats empty
    // as no verdict.
    std::optional<bool> canHear;
};

} // namespace

void AppState::refreshLyricAudioCheck() {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr)
        return;
    // A no-audio notice is cleared when the selected project is not itself marked noAudio.
    if (statusNotice_ == StatusNotice::noAudio && project->transcriptStatus != TranscriptStatus::noAudio)
        setStatusMessage("");
    // There is no check when lyrics exist, when analysis or export is running, while the master is
    // being prepared, or when the project has no audio at all.
    if (!project->transcript.empty() || project->phase == JobPhase::analyzing ||
        project->phase == JobPhase::exporting || masterAccess_.masterPrepareActive ||
        (!project->sourceBookmark && !project->audioBookmark))
        return;

    // The project's fields are copied now so the worker never reads the project.
    const Uuid projectID = project->id;
    const auto masterGrant = project->sourceBookmark;
    const auto songGrant = project->audioBookmark;
    const std::string vocalStemPath = project->vocalStemPath;
    // The prepared preview is used only when there is no separate song. With a song, that file is
    // the audio.
    const std::optional<fs::path> preview = songGrant ? std::nullopt : masterAccess_.resolvedPreviewURL;

    tasks_.lyricAudioTask.start(
        [masterGrant, songGrant, vocalStemPath, preview](const TaskTicket& ticket) {
            auto heard = std::make_shared<LyricHeard>();
            try {
                withAudioSource(masterGrant, songGrant,
                                [&](const std::optional<fs::path>&, const fs::path& audio) {
                                    // Only the second member of the verdict is kept as the answer
                                    // about hearing.
                                    heard->canHear = audibleAudioVerdict(std::nullopt, vocalStemPath, audio,
                                                                         preview, ticket.stopToken())
                                                         .second;
                                });
            } catch (const std::exception&) {
                // A grant that does not resolve: nothing to tell.
            }
            return heard->canHear;
        },
        [this, projectID](std::optional<bool> canHear) {
            // The verdict is dropped if the selection moved, lyrics arrived, analysis began, or no
            // verdict came.
            const QuillmarkProject* selected = selectedProject();
            if (selected == nullptr || selected->id != projectID || !selected->transcript.empty() ||
                selected->phase == JobPhase::analyzing || !canHear)
                return;
            // If the audio cannot be heard, the project is marked noAudio unless lyrics appeared
            // meanwhile. The notice never replaces an audio-repair notice.
            if (!*canHear) {
                updateProject(projectID, [](QuillmarkProject& project) {
                    if (project.transcript.empty())
                        project.transcriptStatus = TranscriptStatus::noAudio;
                });
                if (statusNotice_ != StatusNotice::audioRepair)
                    setStatusMessage(std::string(noAudioNotice), StatusNotice::noAudio);
                return;
            }
            // If the audio can be heard, the only thing to undo is an earlier noAudio mark.
            if (selected->transcriptStatus != TranscriptStatus::noAudio)
                return;
            updateProject(projectID, [](QuillmarkProject& project) {
                // The condition is checked again inside the update, since the project could have
                // changed after the check above.
                if (project.transcript.empty() && project.transcriptStatus == TranscriptStatus::noAudio)
                    project.transcriptStatus = TranscriptStatus::none;
            });
            if (statusNotice_ == StatusNotice::noAudio)
                setStatusMessage("");
        });
}

} // namespace quillmark
