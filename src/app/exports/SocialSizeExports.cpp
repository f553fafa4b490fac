// The social-size exports: of the master's picture at one time, of every
// kept still and clip, and of one clip (through the clip export).

#include "app/exports/ExportController.h"

#include <algorithm>

#include "app/ProjectStore.h"
#include "app/ReviewState.h"
#include "app/actions/ExportSources.h"
#include "app/actions/SocialSizesExport.h"
#include "app/actions/StillExport.h"
#include "app/folders/FolderActions.h"
#include "app/master/MasterSession.h"
#include "app/panels/PanelRun.h"
#include "app/tasks/MainThread.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"

namespace quillmark {

namespace {

constexpr const char* noSizeTicked = "Tick at least one social size in Export.";

} // namespace

// A social-size job on its own copy of the project, with the engine, strength
// and format the export options hold now.
std::shared_ptr<SocialSizesJob>
ExportController::newSocialSizesJob(const QuillmarkProject& project,
                                    const std::vector<SocialFormat>& formats) const {
    // The options are read when the job is made, so later changes in Export do not reach a job
    // that is waiting for its folder.
    const ExportOptions& options = store_.exportOptions();
    auto job = std::make_shared<SocialSizesJob>();
    job->project = project;
    // The master source comes from the given project, not from whatever is selected when the job
    // runs.
    job->master = master_.masterFrameSource(project);
    job->cacheFolder = exportCacheFolder(project, store_.library());
    job->stillFormats = formats;
    job->engine = options.stillUpscale;
    job->intensity = clampedIntensity(options.upscaleIntensity);
    job->format = options.stillFormat;
    return job;
}

// The checks run in order: no ticked size is refused before a missing master, so with neither only
// the size message shows. The single-still job then carries the time, the crop and the review
// focus as they are now.
void ExportController::exportSocialSizes(double seconds, FrameCropMode crop) {
    const std::vector<SocialFormat> formats = store_.exportOptions().resolvedSocialFormats();
    if (formats.empty()) {
        store_.setStatus(noSizeTicked);
        return;
    }
    const QuillmarkProject* selected = store_.selectedProject();
    if (selected == nullptr || !selected->sourceBookmark) {
        store_.setStatus("Load a master first.");
        return;
    }
    auto job = newSocialSizesJob(*selected, formats);
    job->singleStill = true;
    job->seconds = seconds;
    job->crop = crop;
    // The focus is read at request time, like the rest of the job.
    job->focusID = links_.review().reviewFocusID;
    // The name says "source" whatever crop is written.
    job->baseName = std::filesystem::path(suggestedStillName(job->format == StillFormat::png, job->engine,
                                                             FrameCropMode::source, seconds))
                        .stem()
                        .string();
    // Posted so the action returns before the folder panel opens; the posted call and the worker
    // share the one job.
    postToMain(this, [this, job] { runSocialSizesExport(job); });
}

// Collects the kept stills and clips of the selected project. When nothing is kept, the choice
// falls back on the review focus: a focused clip goes to the clip social export, and a focused
// still becomes a single still at the playhead with that still's crop. Anything else uses the
// playhead with the source crop.
void ExportController::exportSocialSizesForSelection() {
    const QuillmarkProject* selected = store_.selectedProject();
    std::vector<CandidateFrame> keptStills;
    std::vector<MotionCandidate> keptClips;
    if (selected != nullptr) {
        std::copy_if(selected->frames.begin(), selected->frames.end(), std::back_inserter(keptStills),
                     [](const CandidateFrame& still) { return still.isSelected; });
        std::copy_if(selected->motions.begin(), selected->motions.end(), std::back_inserter(keptClips),
                     [](const MotionCandidate& clip) { return clip.isSelected; });
    }
    if (keptStills.empty() && keptClips.empty()) {
        const ReviewState& review = links_.review();
        const auto focus = review.reviewFocusID;
        const double playhead = review.playheadSeconds;
        if (selected != nullptr && focus) {
            // Clips are searched before stills, so an id found in both lists is exported as a
            // clip.
            for (const MotionCandidate& clip : selected->motions)
                if (clip.id == *focus) {
                    exportClipSocialSizes(clip.id, std::nullopt);
                    return;
                }
            for (const CandidateFrame& still : selected->frames)
                if (still.id == *focus) {
                    exportSocialSizes(playhead, still.cropMode);
                    return;
                }
        }
        // With no project, exportSocialSizes refuses through its own master check.
        exportSocialSizes(playhead, FrameCropMode::source);
        return;
    }
    const std::vector<SocialFormat> stillFormats = store_.exportOptions().resolvedSocialFormats();
    const std::vector<SocialFormat> clipSizes = clipFormats(stillFormats);
    // Stills use stillFormats and clips use clipSizes. Only both lists being empty refuses here.
    if (stillFormats.empty() && clipSizes.empty()) {
        store_.setStatus(noSizeTicked);
        return;
    }
    // selected cannot be null here: the kept lists are filled only when a project is selected, and
    // at least one list is non-empty.
    const bool hasMaster = selected->sourceBookmark.has_value();
    const bool clipHasFile = std::any_of(keptClips.begin(), keptClips.end(),
                                         [](const MotionCandidate& clip) { return !clip.filePath.empty(); });
    // Kept stills always need the master, while kept clips can go without it if at least one of
    // them has its own file. For example, two kept clips with no master, one of them with a file
    // path, proceed; a kept still with no master is refused.
    if ((!keptStills.empty() && !hasMaster) || (!keptClips.empty() && !hasMaster && !clipHasFile)) {
        store_.setStatus("Load a master first.");
        return;
    }
    auto job = newSocialSizesJob(*selected, stillFormats);
    job->keptStills = std::move(keptStills);
    job->keptClips = std::move(keptClips);
    job->clipFormats = clipSizes;
    postToMain(this, [this, job] { runSocialSizesExport(job); });
}

// Each chosen format becomes a social clip kind, and the work goes through exportClip, so its
// master check and clip lookup apply. value_or evaluates its argument in every case, so
// clipFormats runs even when a list is given.
void ExportController::exportClipSocialSizes(const Uuid& motionID,
                                             const std::optional<std::vector<SocialFormat>>& formats) {
    const std::vector<SocialFormat> chosen =
        formats.value_or(clipFormats(store_.exportOptions().resolvedSocialFormats()));
    if (chosen.empty()) {
        store_.setStatus("Tick a clip size (Story, Shorts, or Canvas) in Export.");
        return;
    }
    ClipExportKindSet kinds;
    for (SocialFormat format : chosen)
        kinds.insert(ClipExportKind::social(format));
    exportClip(motionID, kinds);
}

// The folder panel opens at the current export folder, and dismissing it ends the export quietly.
// After the worker writes, the main thread shows the count and reveals the chosen folder rather
// than the single files.
void ExportController::runSocialSizesExport(const std::shared_ptr<SocialSizesJob>& job) {
    const std::optional<std::filesystem::path> start = folders_.exportFolderURL();
    const auto folder = runPanel(store_, [&](FilePanels& panels) {
        return panels
            .chooseFolder("Choose an export folder",
                          "Quillmark creates one folder for each client content pack.", start)
            .url;
    });
    if (!folder)
        return;
    store_.setStatus(socialSizesWritingText(*job));
    startExportWork([this, job, folder = *folder](std::stop_token stop) -> std::function<void()> {
        // count is whatever writeSocialSizesJob returns, and the saved text reports that number.
        const std::size_t count = writeSocialSizesJob(*job, folder, stop);
        return [this, count, folder] {
            store_.setStatus(socialSizesSavedText(count, folder));
            folders_.reveal(std::vector<std::filesystem::path>{folder});
        };
    });
}

} // namespace quillmark
