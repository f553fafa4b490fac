// The review actions that build a pack job request from the selected project
// and start it, the pack settings they read, and the song-section chips.

#include "app/AppState.h"

#include <algorithm>

#include <fmt/format.h>

#include "analysis/audio/MotionCandidates.h"
#include "model/FrameMotionLists.h"
#include "model/PeopleAndTags.h"

namespace quillmark {

namespace {

// Builds pack jobs from the selected project and hands them to startPack, and keeps the export
// options in step with the pack settings. runPack and continuePack check for a master first and
// fall back to a status message. continuePack also moves the selection to the resumable project
// and turns to a full run when there is no earlier work. findClips tries to plan clips from
// existing stills before asking for picture work. applyPreset and setPackConfig change the
// settings, and then syncExportOptions copies the effective config's switches into the export
// options.
constexpr const char* noMasterToContinue =
    "Can't continue — this project has no master. Add a master, then Run pack.";

} // namespace

// The selection is looked up again after the sync, and the request is built from that lookup. A
// missing project, or a request of nullopt, shows the add-master message instead.
void AppState::runPack() {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr)
        return;
    syncExportOptions(effectivePackConfig(*project), false);
    project = selectedProject();
    const auto job = project != nullptr ? PackRequests::runPack(*project) : std::nullopt;
    if (!job) {
        setStatusMessage("Add a video master or a song (MP3/WAV/M4A), then Run pack.");
        return;
    }
    startPack(*job);
}

void AppState::continuePack() {
    // A resumable project other than the selected one takes the selection before anything is
    // checked.
    if (const auto resumable = resumableProject(); resumable && resumable->id != selectedProjectID_)
        setSelectedProjectID(resumable->id);
    const QuillmarkProject* project = selectedProject();
    // Continuing needs a source bookmark on the project.
    if (project == nullptr || !project->sourceBookmark) {
        setStatusMessage(noMasterToContinue);
        return;
    }
    // The resume flag is set through a debounced edit, and the project is looked up again after
    // that edit.
    if (!project->needsResume)
        updateSelectedProject([](QuillmarkProject& selected) { selected.needsResume = true; });
    project = selectedProject();
    // With no stills, no motions and no social versions there is nothing to continue from, so a
    // full run starts instead.
    if (project->frames.empty() && project->motions.empty() && project->socialVersions.empty()) {
        runPack();
        return;
    }
    startPack(PackRequests::continuePack(*project));
}

// These actions pass the selected project, which may be null, straight to PackRequests, and start
// whatever job it returns.
void AppState::analyzeBestMoments() {
    startPack(PackRequests::analyzeBestMoments(selectedProject()));
}

void AppState::selectHeroes() {
    startPack(PackRequests::selectHeroes(selectedProject()));
}

void AppState::scoreStills() {
    startPack(PackRequests::scoreStills(selectedProject()));
}

void AppState::buildLyricTimeline() {
    startPack(PackRequests::buildLyricTimeline(selectedProject()));
}

void AppState::analyzeTimeline() {
    startPack(PackRequests::analyzeTimeline(selectedProject()));
}

void AppState::runBatch() {
    startPack(PackRequests::runBatch(selectedProject()));
}

void AppState::findClips() {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr) {
        setStatusMessage("Add a master first.");
        return;
    }
    if (!project->sourceBookmark) {
        setStatusMessage("Add a master or clip collection for picture.");
        return;
    }
    // The fresh-only filter is turned off so that the clips found are shown.
    updateReview([](ReviewState& review) { review.showFreshOnly = false; });
    PackJob job;
    job.writeMotionFiles = true;
    // Without stills there is nothing to plan clips from, so the job asks for picture work.
    if (project->frames.empty()) {
        setStatusMessage("Finding clips");
        job.picture = true;
    } else {
        // Example: 4 existing motions and a motionCount of 3 give a limit of 4 + max(3, 6) = 10.
        const int limit = static_cast<int>(project->motions.size()) +
                          std::max(effectivePackConfig(*project).motionCount, 6);
        const int added = planMotionsFromStills(limit);
        // No clip could be planned from the current stills, so the job refreshes the picture and
        // looks for more.
        if (added == 0) {
            setStatusMessage("Finding clips");
            job.picture = job.refreshPicture = job.findMore = true;
        } else {
            updateReview([](ReviewState& review) { review.showFreshOnly = false; });
            setStatusMessage(added == 1 ? std::string("Added 1 clip. Writing preview…")
                                        : fmt::format("Added {} clips. Writing preview…", added));
        }
    }
    startPack(job);
}

// Returns how many motions the merge added; 0 when there is no selection or no stills.
int AppState::planMotionsFromStills(int limit) {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr || project->frames.empty())
        return 0;
    double latest = 0;
    for (const auto& frame : project->frames)
        latest = std::max(latest, frame.timestamp);
    // The duration is the largest of the source duration, the latest still plus 2 seconds, and 1
    // second. A source duration of 0 with the latest still at 30 gives 32.
    const double duration = std::max({project->sourceDuration, latest + 2, 1.0});
    const auto clipLength = clipSecondsRange(project->preset);
    const auto planned = tagMotionsFromNearestFrames(
        frameMotionCandidates(project->frames, project->transcript, std::max(limit, 1), duration,
                              clipLength.minimum, clipLength.maximum),
        project->frames);
    const auto before = project->motions.size();
    updateSelectedProject(
        [&](QuillmarkProject& selected) { selected.motions = mergeMotions(selected.motions, planned); });
    const auto after = selectedProject()->motions.size();
    // When the merge does not grow the list, the result is 0 rather than a negative count.
    return after > before ? static_cast<int>(after - before) : 0;
}

void AppState::applyPreset(PackPreset preset) {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr)
        return;
    // True only when the change moves into or out of the wedding preset. Only then are the song
    // sections rebuilt and the export formats reset.
    const bool weddingSideChanged =
        (project->preset == PackPreset::wedding) != (preset == PackPreset::wedding);
    updateSelectedProject([&](QuillmarkProject& selected) {
        selected.preset = preset;
        // The pack settings are replaced by the new preset's defaults.
        selected.pack = PackConfig(preset);
        if (weddingSideChanged)
            selected.socialSections =
                SongSection::defaultSections(preset, std::max(selected.sourceDuration, 1.0));
    });
    syncExportOptions(effectivePackConfig(*selectedProject()), weddingSideChanged);
}

void AppState::setPackConfig(const PackConfig& config) {
    setPack(config);
    const QuillmarkProject* project = selectedProject();
    // With no selected project, nullopt makes the sync do nothing.
    syncExportOptions(project != nullptr ? std::optional(effectivePackConfig(*project)) : std::nullopt,
                      false);
}

void AppState::syncExportOptions(const std::optional<PackConfig>& config, bool resetFormats) {
    if (!config)
        return;
    // Three separate changes, as each switch is its own published value.
    ExportOptions options = exportOptions_;
    options.includeProofs = config->includesProofs;
    setExportOptions(options);
    options.includePrint = config->includesPrint;
    setExportOptions(options);
    options.includeTranscript = config->includesLyrics;
    setExportOptions(options);
    // A reset turns GIF on for every preset except wedding and restores that preset's default
    // social formats.
    if (resetFormats) {
        options.includeGIF = config->preset != PackPreset::wedding;
        options.socialFormats = defaultSocialFormats(config->preset);
        setExportOptions(options);
    }
}

void AppState::selectSongSection(const std::string& name) {
    updateSelectedProject([&](QuillmarkProject& project) { project.selectSongSection(name); });
}

} // namespace quillmark
