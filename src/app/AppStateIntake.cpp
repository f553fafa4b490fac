// Bringing the user's files into projects: the new-project sheet, songs,
// extra clips and videos that become projects of their own. Their masters
// go to the master session.

#include "app/AppState.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "analysis/audio/VocalStemSplitter.h"
#include "app/folders/FolderActions.h"
#include "app/intake/ExtraClips.h"
#include "app/intake/SongTitle.h"
#include "app/master/MasterSession.h"
#include "app/panels/FilePanels.h"
#include "app/panels/PanelRun.h"
#include "app/tasks/MainThread.h"
#include "ingest/MasterProbe.h"
#include "model/SongSection.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Used by attachSong when the selected project already has a master grant.
constexpr const char* songWithMasterMessage =
    "Song attached. Run pack to refresh lyrics, stems, and audio moments.";
// Used otherwise, including when no project is selected at all.
constexpr const char* songWithoutMasterMessage =
    "Song loaded. Run pack for lyrics, stems, and audio moments. Add a video master to cut those moments "
    "into clips.";

} // namespace

// The new project is inserted first and selected before the song attaches, because attachSong
// changes the selected project through updateSelectedProject.
void AppState::createProject(const std::string& name, const std::string& subtitle,
                             const std::optional<PickedItem>& master, const std::optional<PickedItem>& song,
                             const std::optional<PickedItem>& exportFolder) {
    // This runs before create reads library_'s export grant and display name below.
    folders_->ensureDefaultExportFolder();
    std::optional<std::vector<std::uint8_t>> outputGrant;
    std::string outputName;
    if (exportFolder) {
        outputGrant = exportFolder->bookmark;
        outputName = lastPathComponent(exportFolder->url);
    }
    auto project = QuillmarkProject::create(name, subtitle, outputGrant, outputName, library_.exportBookmark,
                                            library_.exportDisplayName);
    // If create gives nothing, nothing changes, and the new-project sheet stays open.
    if (!project)
        return;
    // The artist, song and id are copied out before the move into projects_, since the local
    // project is moved-from after that.
    const std::string artist = project->artist;
    const std::string songTitle = project->song;
    const Uuid id = project->id;
    projects_.insert(projects_.begin(), std::move(*project));
    emit projectListChanged();
    setSelectedProjectID(id);
    if (master)
        master_->attachMaster(master->url, master->bookmark);
    if (song)
        attachSong(song->url, song->bookmark);
    // The title that create produced is written back after attachSong, which calls applyTitle on
    // the same project.
    setSelectedProjectTitle(artist, songTitle);
    updateSheets([](SheetState& sheets) { sheets.isShowingNewProject = false; });
    saveLibrary();
}

void AppState::setSelectedProjectTitle(const std::string& artist, const std::string& song) {
    updateSelectedProject([&](QuillmarkProject& project) {
        project.artist = artist;
        project.song = song;
    });
}

void AppState::attachSong(const fs::path& url, const std::vector<std::uint8_t>& bookmark) {
    // The old song's cached stems are removed for the selected project before its song is
    // replaced.
    if (selectedProjectID_)
        VocalStemSplitter::removeCachedStems(*selectedProjectID_);
    // Every piece of work derived from the previous song is cleared. Stems, transcript and source
    // key then start over from the new file.
    updateSelectedProject([&](QuillmarkProject& project) {
        project.audioBookmark = bookmark;
        project.audioDisplayName = lastPathComponent(url);
        project.vocalStemPath.clear();
        project.instrumentalStemPath.clear();
        project.lastTranscriptPath.clear();
        project.audioWorkSourceKey.clear();
        project.transcript.clear();
        project.transcriptStatus = TranscriptStatus::none;
        applyTitle(project, url);
    });

    // The song's length decides the default sections once it is measured.
    const std::optional<Uuid> id = selectedProject() != nullptr ? selectedProjectID_ : std::nullopt;
    // The length is measured on a worker. The id is captured instead of reading the selection
    // later, so the result lands on this project even if the user selects another one meanwhile.
    attachTasks_.start([this, url, id](std::stop_token stop) {
        const double duration = probeMaster(url, stop).duration;
        postToMain(this, [this, id, duration] {
            // If no project was selected when the song was attached, the measured length is thrown
            // away.
            if (!id)
                return;
            QuillmarkProject* project = findProject(*id);
            // The project may have been deleted while the probe ran.
            if (project == nullptr)
                return;
            // Without a master, the song's length can raise sourceDuration but never lower it.
            // With a master, the master's length stands.
            if (!project->sourceBookmark)
                project->sourceDuration = std::max(project->sourceDuration, duration);
            // The sections are built over at least one second. For example, a 180 s song with a
            // 200 s master uses 200; a probe giving 0 with sourceDuration 0 uses 1.
            project->socialSections = SongSection::defaultSections(
                project->preset, std::max({1.0, duration, project->sourceDuration}));
            project->updatedAt = std::chrono::system_clock::now();
            emit projectChanged(*id);
            saveLibrary();
        });
    });

    const QuillmarkProject* selected = selectedProject();
    // The message reflects the selection at attach time, before the probe has finished.
    setStatus(selected != nullptr && selected->sourceBookmark ? songWithMasterMessage
                                                                     : songWithoutMasterMessage);
}

void AppState::chooseSong() {
    const auto picked = runPanel(*this, &FilePanels::chooseSong);
    // An empty result means the panel was cancelled, and nothing happens.
    if (!picked)
        return;
    // This makes sure a project exists, so attachSong has one to update.
    ensureSelectedProject();
    attachSong(picked->url, picked->bookmark);
}

void AppState::addClips() {
    const auto picked = runPanel(*this, &FilePanels::chooseClipFiles);
    // A cancelled panel or an empty pick does nothing.
    if (!picked || picked->empty())
        return;
    ensureSelectedProject();
    const QuillmarkProject* project = selectedProject();
    // When the project already has a master, every picked file becomes an extra clip.
    if (project != nullptr && project->sourceBookmark) {
        importClips(*picked);
        return;
    }
    // Without a master, the first picked file becomes the master and the rest become clips. For
    // example, 3 files give 1 master and "Added 2 clips"; 1 file gives no clips and no status.
    master_->attachMaster(picked->front().url, picked->front().bookmark);
    importClips(std::vector<PickedItem>(picked->begin() + 1, picked->end()));
}

void AppState::importClips(const std::vector<PickedItem>& clips) {
    addExtraClips(clips);
    // An empty list still goes through addExtraClips but sets no status.
    if (clips.size() == 1)
        setStatus("Added 1 clip to this project. It stays with this master.");
    else if (clips.size() > 1)
        setStatus(
            fmt::format("Added {} clips to this project. They stay with this master.", clips.size()));
}

void AppState::addExtraClips(const std::vector<PickedItem>& clips) {
    updateSelectedProject([&](QuillmarkProject& project) { quillmark::addExtraClips(project, clips); });
}

void AppState::newProjectsFromVideos() {
    const auto picked = runPanel(*this, &FilePanels::chooseVideosForNewProjects);
    if (!picked)
        return;
    importVideos(*picked);
}

void AppState::importVideos(const std::vector<PickedItem>& videos) {
    if (videos.empty())
        return;
    std::vector<Uuid> targets;
    const QuillmarkProject* selected = selectedProject();
    // The selected project is reused only if it has neither a master nor a song, and it takes the
    // first video.
    if (selected != nullptr && !selected->sourceBookmark && !selected->audioBookmark)
        targets.push_back(selected->id);
    // One default-constructed project is made for each remaining video. For example, 3 videos with
    // a blank selected project give 2 new ones, and targets become [selected, new1, new2].
    std::vector<QuillmarkProject> created(videos.size() - targets.size());
    for (const auto& project : created)
        targets.push_back(project.id);
    // The new projects go to the front of the list, in the order they were made.
    projects_.insert(projects_.begin(), std::make_move_iterator(created.begin()),
                     std::make_move_iterator(created.end()));
    emit projectListChanged();

    for (std::size_t index = 0; index < videos.size(); ++index)
        master_->attachMaster(videos[index].url, videos[index].bookmark, targets[index]);
    // Only the first video is staged, on the first target.
    master_->stageMaster(targets.front(), videos.front().url, videos.front().bookmark);
    // A single import sets no status.
    if (videos.size() > 1)
        setStatus(fmt::format("Imported {} videos as separate projects.", videos.size()));
    saveLibrary();
}

} // namespace quillmark
