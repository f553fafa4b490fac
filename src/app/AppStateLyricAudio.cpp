// Whether a project's audio can be heard at all before any lyrics exist, so
// the studio can say that none can be transcribed.

#include "app/AppState.h"

#include <algorithm>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "app/grants/BookmarkError.h"
#include "app/grants/Bookmarks.h"
#include "app/intake/StatusTexts.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Shared between the check and the probe it runs; set once by the probe.
struct LyricHeard {
    std::optional<bool> canHear;
};

} // namespace

std::pair<fs::path, std::optional<bool>>
AppState::audibleAudioVerdict(const std::optional<fs::path>& candidate, const std::string& vocalStemPath,
                              const fs::path& audio, const std::optional<fs::path>& preview,
                              std::stop_token stop) {
    std::vector<fs::path> candidates;
    auto consider = [&](const fs::path& path) {
        std::error_code error;
        if (path.empty() || !fs::exists(path, error))
            return;
        const fs::path standardized = path.lexically_normal();
        if (std::find(candidates.begin(), candidates.end(), standardized) == candidates.end())
            candidates.push_back(standardized);
    };
    if (candidate)
        consider(*candidate);
    if (!vocalStemPath.empty())
        consider(fs::path(vocalStemPath));
    consider(audio);
    if (preview)
        consider(*preview);

    bool couldNotTell = false;
    for (const fs::path& path : candidates) {
        const std::optional<bool> heard = AudioActionAnalyzer::hasAudibleAudio(path, stop);
        if (heard == true)
            return {audio, true};
        if (!heard)
            couldNotTell = true;
    }
    return {audio, couldNotTell ? std::nullopt : std::optional<bool>(false)};
}

void AppState::withAudioSource(
    const std::optional<std::vector<std::uint8_t>>& masterGrant,
    const std::optional<std::vector<std::uint8_t>>& songGrant,
    const std::function<void(const std::optional<fs::path>& master, const fs::path& audio)>& body) {
    if (!masterGrant && !songGrant)
        throw BookmarkError(BookmarkError::unavailable);
    // Each access is let go when this returns or throws.
    std::shared_ptr<const PersistentBookmarkAccess> masterAccess;
    std::shared_ptr<const PersistentBookmarkAccess> songAccess;
    if (masterGrant)
        masterAccess = PersistentBookmarkAccess::open(resolveBookmark(*masterGrant, false));
    if (songGrant)
        songAccess = PersistentBookmarkAccess::open(resolveBookmark(*songGrant, false));
    const std::optional<fs::path> masterURL =
        masterAccess ? std::optional<fs::path>(masterAccess->url) : std::nullopt;
    body(masterURL, songAccess ? songAccess->url : masterAccess->url);
}

void AppState::refreshLyricAudioCheck() {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr)
        return;
    if (statusMessage_ == noAudioNotice && project->transcriptStatus != TranscriptStatus::noAudio)
        setStatusMessage("");
    if (!project->transcript.empty() || project->phase == JobPhase::analyzing ||
        project->phase == JobPhase::exporting || master.masterPrepareActive ||
        (!project->sourceBookmark && !project->audioBookmark))
        return;

    const Uuid projectID = project->id;
    const auto masterGrant = project->sourceBookmark;
    const auto songGrant = project->audioBookmark;
    const std::string vocalStemPath = project->vocalStemPath;
    const std::optional<fs::path> preview = songGrant ? std::nullopt : master.resolvedPreviewURL;

    tasks.lyricAudioTask.start(
        [masterGrant, songGrant, vocalStemPath, preview](const TaskTicket& ticket) {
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
            return heard->canHear;
        },
        [this, projectID](std::optional<bool> canHear) {
            const QuillmarkProject* selected = selectedProject();
            if (selected == nullptr || selected->id != projectID || !selected->transcript.empty() ||
                selected->phase == JobPhase::analyzing || !canHear)
                return;
            if (!*canHear) {
                updateProject(projectID, [](QuillmarkProject& project) {
                    if (project.transcript.empty())
                        project.transcriptStatus = TranscriptStatus::noAudio;
                });
                if (!isAudioRepairText(statusMessage_))
                    setStatusMessage(std::string(noAudioNotice));
                return;
            }
            if (selected->transcriptStatus != TranscriptStatus::noAudio)
                return;
            updateProject(projectID, [](QuillmarkProject& project) {
                if (project.transcript.empty() && project.transcriptStatus == TranscriptStatus::noAudio)
                    project.transcriptStatus = TranscriptStatus::none;
            });
            if (statusMessage_ == noAudioNotice)
                setStatusMessage("");
        });
}

} // namespace quillmark
