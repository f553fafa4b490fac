// A new master for a project: chosen in a panel, dropped or imported. What
// was learnt from the old master goes, the new one is staged when its
// project is selected, and its measuring runs on a worker.

#include <QPointer>

#include "analysis/audio/VocalStemSplitter.h"
#include "app/ProjectStore.h"
#include "app/intake/ExtraClips.h"
#include "app/intake/MasterAttach.h"
#include "app/intake/SongTitle.h"
#include "app/master/MasterSession.h"
#include "app/panels/FilePanels.h"
#include "app/panels/PanelRun.h"
#include "model/SongSection.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr const char* masterWithSongMessage =
    "Master added. Cutting clips at the audio moments already found.";

// A new master replaces everything learnt from the old one; its audio moments
// stay when the project has a song of its own, and are cut again.
void resetForNewMaster(QuillmarkProject& project, const fs::path& url, const std::vector<std::uint8_t>& grant,
                       bool hasSong) {
    project.sourceBookmark = grant;
    project.sourceDisplayName = lastPathComponent(url);
    project.sourceDuration = 0;
    project.sourceWidth = 0;
    project.sourceHeight = 0;
    project.sourceFrameRate = 0;
    project.sourceIsAV1 = false;
    project.frames.clear();
    project.socialVersions.clear();
    project.phase = JobPhase::idle;
    project.lastError.reset();
    if (hasSong) {
        for (auto& motion : project.motions)
            motion.filePath.clear();
    } else {
        project.motions.clear();
        project.transcript.clear();
        project.actionBeats.clear();
        project.audioEnergy.clear();
        project.vocalStemPath.clear();
        project.instrumentalStemPath.clear();
        project.lastTranscriptPath.clear();
        project.audioWorkSourceKey.clear();
        project.transcriptStatus = TranscriptStatus::none;
        project.socialSections = SongSection::defaultSections(project.preset, 180);
    }
    applyTitle(project, url);
}

} // namespace

void MasterSession::attachMaster(const fs::path& url, const std::vector<std::uint8_t>& bookmark,
                                 const std::optional<Uuid>& projectID) {
    const std::optional<Uuid> target = projectID ? projectID : store_.selectedProjectID();
    if (!target)
        return;
    const QuillmarkProject* project = store_.project(*target);
    const bool hasSong = project != nullptr && project->audioBookmark.has_value();
    if (!hasSong)
        VocalStemSplitter::removeCachedStems(*target);
    store_.updateProject(
        *target, [&](QuillmarkProject& changed) { resetForNewMaster(changed, url, bookmark, hasSong); },
        ProjectSave::now);
    if (store_.selectedProjectID() == target)
        stageMaster(*target, url, bookmark);
    if (hasSong)
        store_.setStatus(masterWithSongMessage);
    // The worker looks at the store only through hops to the main thread,
    // which run while this session (joined before the store goes) is there.
    tasks_.attachTasks.start([context = QPointer<QObject>(this), store = &store_, url, id = *target, hasSong,
                              keepUpscaleOff = [this] { keepUpscaleOffForLargeMaster(); },
                              cutClips = links_.cutClipsForSong](std::stop_token stop) {
        completeMasterAttach(context, *store, url, id, hasSong, keepUpscaleOff, cutClips, std::move(stop));
    });
}

void MasterSession::stageMaster(const Uuid& projectID, const fs::path& url,
                                const std::vector<std::uint8_t>& bookmark) {
    links_.resetPlayhead();
    links_.selectProject(projectID);
    openMasterAccess(url, bookmark, true);
    store_.setStatus("");
    links_.rebindDesk();
}

void MasterSession::chooseMaster() {
    const auto picked = runPanel(store_, &FilePanels::chooseMasterVideo);
    if (!picked)
        return;
    links_.ensureSelectedProject();
    attachMaster(picked->url, picked->bookmark);
}

} // namespace quillmark
