// The social-size exports: of the master's picture at one time, of every
// kept still and clip, and of one clip (through the clip export).

#include "app/AppState.h"

#include <algorithm>

#include "app/actions/ExportPanels.h"
#include "app/actions/ExportSources.h"
#include "app/actions/SocialSizesExport.h"
#include "app/actions/StillExport.h"
#include "app/master/MasterSession.h"
#include "app/tasks/MainThread.h"

namespace quillmark {

namespace {

// Shared by the single-picture and selection exports when no social size is ticked.
constexpr const char* noSizeTicked = "Tick at least one social size in Export.";

} // namespace

// A social-size job on its own copy of the project, with the engine, strength
// and format the export options hold now.
std::shared_ptr<SocialSizesJob> AppState::newSocialSizesJob(const QuillmarkProject& project,
                                                            const std::vector<SocialFormat>& formats) const {
    // Shared ownership lets the posted panel step and the worker both hold the same job.
    auto job = std::make_shared<SocialSizesJob>();
    job->project = project;
    job->master = master_->masterFrameSource(project);
    job->cacheFolder = exportCacheFolder(project, library_);
    job->stillFormats = formats;
    job->engine = exportOptions_.stillUpscale;
    // Clamped once here, so every job built by this helper carries a value within
    // clampedIntensity's range.
    job->intensity = clampedIntensity(exportOptions_.upscaleIntensity);
    job->format = exportOptions_.stillFormat;
    return job;
}

// Exports the master's picture at one time in every ticked size. No ticked size, or no master,
// returns with a status message and no job.
void AppState::exportSocialSizes(double seconds, FrameCropMode crop) {
    const std::vector<SocialFormat> formats = exportOptions_.resolvedSocialFormats();
    if (formats.empty()) {
        setStatusMessage(noSizeTicked);
        return;
    }
    const QuillmarkProject* selected = selectedProject();
    if (selected == nullptr || !selected->sourceBookmark) {
        setStatusMessage("Load a master first.");
        return;
    }
    auto job = newSocialSizesJob(*selected, formats);
    job->singleStill = true;
    job->seconds = seconds;
    job->crop = crop;
    job->focusID = review_.reviewFocusID;
    // The name says "source" whatever crop is written.
    job->baseName = std::filesystem::path(suggestedStillName(job->format == StillFormat::png, job->engine,
                                                             FrameCropMode::source, seconds))
                        .stem()
                        .string();
    postToMain(this, [this, job] { runSocialSizesExport(job); });
}

// Collects the stills and clips marked selected. With none, the review focus decides: a focused
// clip goes to that clip's social export with the default clip sizes, and a focused still exports
// the picture at the playhead (not at the still's own time) with that still's crop. Anything else
// exports the playhead picture with the source crop.
void AppState::exportSocialSizesForSelection() {
    const QuillmarkProject* selected = selectedProject();
    std::vector<CandidateFrame> keptStills;
    std::vector<MotionCandidate> keptClips;
    if (selected != nullptr) {
        std::copy_if(selected->frames.begin(), selected->frames.end(), std::back_inserter(keptStills),
                     [](const CandidateFrame& still) { return still.isSelected; });
        std::copy_if(selected->motions.begin(), selected->motions.end(), std::back_inserter(keptClips),
                     [](const MotionCandidate& clip) { return clip.isSelected; });
    }
    if (keptStills.empty() && keptClips.empty()) {
        const auto focus = review_.reviewFocusID;
        if (selected != nullptr && focus) {
            for (const MotionCandidate& clip : selected->motions)
                if (clip.id == *focus) {
                    exportClipSocialSizes(clip.id, std::nullopt);
                    return;
                }
            for (const CandidateFrame& still : selected->frames)
                if (still.id == *focus) {
                    exportSocialSizes(review_.playheadSeconds, still.cropMode);
                    return;
                }
        }
        exportSocialSizes(review_.playheadSeconds, FrameCropMode::source);
        return;
    }
    // Clip sizes come from the ticked still sizes through clipFormats, and the job goes on when
    // either list is non-empty.
    const std::vector<SocialFormat> stillFormats = exportOptions_.resolvedSocialFormats();
    const std::vector<SocialFormat> clipSizes = clipFormats(stillFormats);
    if (stillFormats.empty() && clipSizes.empty()) {
        setStatusMessage(noSizeTicked);
        return;
    }
    // Reaching here means at least one kept item was copied, so selected is not null.
    const bool hasMaster = selected->sourceBookmark.has_value();
    const bool clipHasFile = std::any_of(keptClips.begin(), keptClips.end(),
                                         [](const MotionCandidate& clip) { return !clip.filePath.empty(); });
    // Kept stills always need the master, while kept clips need it only when none of them has a
    // file of its own. For example, two kept clips and no master pass when one of them has a file
    // path, but fail when both paths are empty.
    if ((!keptStills.empty() && !hasMaster) || (!keptClips.empty() && !hasMaster && !clipHasFile)) {
        setStatusMessage("Load a master first.");
        return;
    }
    auto job = newSocialSizesJob(*selected, stillFormats);
    job->keptStills = std::move(keptStills);
    job->keptClips = std::move(keptClips);
    job->clipFormats = clipSizes;
    postToMain(this, [this, job] { runSocialSizesExport(job); });
}

// Explicit formats win, and nullopt takes the clip sizes among the ticked ones. Each size becomes
// one social clip kind, and exportClip then checks the master and that the clip exists.
void AppState::exportClipSocialSizes(const Uuid& motionID,
                                     const std::optional<std::vector<SocialFormat>>& formats) {
    const std::vector<SocialFormat> chosen =
        formats.value_or(clipFormats(exportOptions_.resolvedSocialFormats()));
    if (chosen.empty()) {
        setStatusMessage("Tick a clip size (Story, Shorts, or Canvas) in Export.");
        return;
    }
    ClipExportKindSet kinds;
    for (SocialFormat format : chosen)
        kinds.insert(ClipExportKind::social(format));
    exportClip(motionID, kinds);
}

// The folder panel opens at exportFolderURL, which is the resolved grant or the default root, and
// a cancelled panel writes nothing. The worker's count of written files and the folder go to the
// status line, and the folder is revealed.
void AppState::runSocialSizesExport(const std::shared_ptr<SocialSizesJob>& job) {
    const std::optional<std::filesystem::path> start = exportFolderURL();
    const auto folder = runExportPanel(*this, [&](FilePanels& panels) {
        return panels
            .chooseFolder("Choose an export folder",
                          "Quillmark creates one folder for each client content pack.", start)
            .url;
    });
    if (!folder)
        return;
    setStatusMessage(socialSizesWritingText(*job));
    startExportWork([this, job, folder = *folder](std::stop_token stop) -> std::function<void()> {
        const std::size_t count = writeSocialSizesJob(*job, folder, stop);
        return [this, count, folder] {
            setStatusMessage(socialSizesSavedText(count, folder));
            reveal(std::vector<std::filesystem::path>{folder});
        };
    });
}

} // namespace quillmark
