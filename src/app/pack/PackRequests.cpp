// The review actions that build a pack job request from the selected project
// and start it, the pack settings they read, and the song-section chips.

#include <algorithm>

#include <fmt/format.h>

#include "analysis/audio/MotionCandidates.h"
#include "app/ProjectStore.h"
#include "app/StatusNotice.h"
#include "app/pack/PackJobController.h"
#include "model/ExportOptions.h"
#include "model/FrameMotionLists.h"
#include "model/PeopleAndTags.h"

namespace quillmark {

namespace {

// Shown with the resume-blocked notice when the project to continue has no master bookmark.
constexpr const char* noMasterToContinue =
    "Can't continue — this project has no master. Add a master, then Run pack.";

} // namespace

// Export switches are first matched to the project's pack settings. The project pointer is then
// fetched again rather than reused across that sync. An empty request means the project has
// neither master nor song.
void PackJobController::runPack() {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr)
        return;
    syncExportOptions(effectivePackConfig(*project), false);
    project = store_.selectedProject();
    const auto job = project != nullptr ? PackRequests::runPack(*project) : std::nullopt;
    if (!job) {
        store_.setStatus("Add a video master or a song (MP3/WAV/M4A), then Run pack.");
        return;
    }
    startPack(*job);
}

// Selects the resumable project first when another one is selected. The project must have a master
// bookmark and is marked as needing a resume. With no stills, clips or social versions yet, a full
// run starts instead of a resume.
void PackJobController::continuePack() {
    if (const auto resumable = resumableProject(); resumable && resumable->id != store_.selectedProjectID())
        bridges_.selectProject(resumable->id);
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr || !project->sourceBookmark) {
        store_.setStatus(noMasterToContinue, StatusNotice::resumeBlocked);
        return;
    }
    if (!project->needsResume)
        updateSelectedProject([](QuillmarkProject& selected) { selected.needsResume = true; });
    project = store_.selectedProject();
    if (project->frames.empty() && project->motions.empty() && project->socialVersions.empty()) {
        runPack();
        return;
    }
    startPack(PackRequests::continuePack(*project));
}

// Each of these actions hands the selected project, which may be null, to its request builder.
void PackJobController::analyzeBestMoments() {
    startPack(PackRequests::analyzeBestMoments(store_.selectedProject()));
}

void PackJobController::selectHeroes() {
    startPack(PackRequests::selectHeroes(store_.selectedProject()));
}

void PackJobController::scoreStills() {
    startPack(PackRequests::scoreStills(store_.selectedProject()));
}

void PackJobController::buildLyricTimeline() {
    startPack(PackRequests::buildLyricTimeline(store_.selectedProject()));
}

void PackJobController::analyzeTimeline() {
    startPack(PackRequests::analyzeTimeline(store_.selectedProject()));
}

void PackJobController::runBatch() {
    startPack(PackRequests::runBatch(store_.selectedProject()));
}

// The request always writes motion files. Without stills, it runs picture analysis. Otherwise
// clips are first planned from the stills, up to the current count plus the larger of motionCount
// and 6; for example, 4 clips with a motionCount of 3 give a limit of 10. When that adds none,
// picture is refreshed to find more.
void PackJobController::findClips() {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr) {
        store_.setStatus("Add a master first.");
        return;
    }
    if (!project->sourceBookmark) {
        store_.setStatus("Add a master or clip collection for picture.");
        return;
    }
    bridges_.showAllItems();
    PackJob job;
    job.writeMotionFiles = true;
    if (project->frames.empty()) {
        store_.setStatus("Finding clips");
        job.picture = true;
    } else {
        const int limit = static_cast<int>(project->motions.size()) +
                          std::max(effectivePackConfig(*project).motionCount, 6);
        const int added = planMotionsFromStills(limit);
        if (added == 0) {
            store_.setStatus("Finding clips");
            job.picture = job.refreshPicture = job.findMore = true;
        } else {
            bridges_.showAllItems();
            store_.setStatus(added == 1 ? std::string("Added 1 clip. Writing preview…")
                                        : fmt::format("Added {} clips. Writing preview…", added));
        }
    }
    startPack(job);
}

// The span is the largest of the stored duration, the latest still plus 2 seconds, and 1 second;
// for example, a stored 0 with a latest still at 30 gives 32. The return value counts only the net
// growth after merging, never a negative number.
int PackJobController::planMotionsFromStills(int limit) {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr || project->frames.empty())
        return 0;
    double latest = 0;
    for (const auto& frame : project->frames)
        latest = std::max(latest, frame.timestamp);
    const double duration = std::max({project->sourceDuration, latest + 2, 1.0});
    const auto clipLength = clipSecondsRange(project->preset);
    const auto planned = tagMotionsFromNearestFrames(
        frameMotionCandidates(project->frames, project->transcript, std::max(limit, 1), duration,
                              clipLength.minimum, clipLength.maximum),
        project->frames);
    const auto before = project->motions.size();
    updateSelectedProject(
        [&](QuillmarkProject& selected) { selected.motions = mergeMotions(selected.motions, planned); });
    const auto after = store_.selectedProject()->motions.size();
    return after > before ? static_cast<int>(after - before) : 0;
}

// The pack settings are reset to the preset's defaults. Song sections are rebuilt only when the
// change crosses between wedding and any other preset, and only then are formats reset.
void PackJobController::applyPreset(PackPreset preset) {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr)
        return;
    const bool weddingSideChanged =
        (project->preset == PackPreset::wedding) != (preset == PackPreset::wedding);
    updateSelectedProject([&](QuillmarkProject& selected) {
        selected.preset = preset;
        selected.pack = PackConfig(preset);
        if (weddingSideChanged)
            selected.socialSections =
                SongSection::defaultSections(preset, std::max(selected.sourceDuration, 1.0));
    });
    syncExportOptions(effectivePackConfig(*store_.selectedProject()), weddingSideChanged);
}

void PackJobController::setPackConfig(const PackConfig& config) {
    updateSelectedProject([&](QuillmarkProject& project) { project.setPack(config); });
    const QuillmarkProject* project = store_.selectedProject();
    syncExportOptions(project != nullptr ? std::optional(effectivePackConfig(*project)) : std::nullopt,
                      false);
}

// With no config, nothing changes. When formats are reset, GIF is turned off for the wedding
// preset and the social formats follow the preset.
void PackJobController::syncExportOptions(const std::optional<PackConfig>& config, bool resetFormats) {
    if (!config)
        return;
    // Three separate changes, as each switch is its own published value.
    ExportOptions options = store_.exportOptions();
    options.includeProofs = config->includesProofs;
    bridges_.setExportOptions(options);
    options.includePrint = config->includesPrint;
    bridges_.setExportOptions(options);
    options.includeTranscript = config->includesLyrics;
    bridges_.setExportOptions(options);
    if (resetFormats) {
        options.includeGIF = config->preset != PackPreset::wedding;
        options.socialFormats = defaultSocialFormats(config->preset);
        bridges_.setExportOptions(options);
    }
}

void PackJobController::selectSongSection(const std::string& name) {
    updateSelectedProject([&](QuillmarkProject& project) { project.selectSongSection(name); });
}

} // namespace quillmark
