/*
 * Runs a project's motion clips through the clip maker on a worker thread, one clip at a time, and
 * writes the changed file paths back. buildClipFiles reads the clip list through onModel. Before
 * each clip it updates progress and the pack's skippable clip step, and it stores every changed
 * path in one batch at the end. rebuildClipsAtFullSize checks before each clip that the project is
 * still selected and idle, and it saves each moved file at once. Every look at the model or store
 * hops to the main thread, and a Cancelled from that hop ends either run quietly.
 */
#include "app/intake/ClipFileRuns.h"

#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/AppState.h"
#include "app/ProjectStore.h"
#include "app/drops/ProjectClipFiles.h"
#include "app/intake/ModelHop.h"
#include "app/pack/PackJobController.h"
#include "model/DisplayTexts.h"
#include "model/PreparationTexts.h"
#include "pipeline/PackAnalysis.h"
#include "pipeline/PackProgressTexts.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {


// The size of the file at the path; 0 for no path or an unreadable size.
std::uintmax_t fileSize(const std::string& path) {
    // No path counts as size 0, so a clip that had no file is never taken as resized by the size
    // test below.
    if (path.empty())
        return 0;
    // The error_code overload turns a missing or unreadable file into 0 instead of an exception
    // that would end the run.
    std::error_code error;
    const auto size = fs::file_size(fs::path(path), error);
    return error ? 0 : size;
}

// Only the clip step's skip offer is cleared; an offer for another step set meanwhile is left
// alone.
void clearClipStep(AppState& state) {
    if (state.packJob().state().skippableStep == PackStepSkip::clips)
        state.packJob().setSkippableStep(std::nullopt);
}

} // namespace

std::string rebuildingClipText(int count) {
    return fmt::format("{} {} at full picture size, with audio", PreparationTexts::rebuildingClip, count);
}

void buildClipFiles(const QPointer<AppState>& model, const Uuid& projectID, const fs::path& master,
                    bool announce, const CachedMotionClip& makeClip, std::stop_token stop,
                    const std::optional<fs::path>& cacheFolder) {
    try {
        const auto list =
            onModel(model, stop, [&](AppState& state) { return state.packJob().motions(projectID); });
        if (list.empty())
            return;
        const auto total = static_cast<long long>(list.size());
        // The loop ends on a stop request or when the user skipped the clips; the clipsSkipped
        // read itself is one more main-thread hop.
        const auto stopped = [&] {
            return stop.stop_requested() ||
                   onModel(model, stop, [](AppState& state) { return state.packJob().state().clipsSkipped; });
        };

        // Only clips whose maker returned a path other than the one they hold are kept, by motion
        // id, and written once after the loop. A skipped run still stores the clips made so far; a
        // stopped run throws Cancelled from the final hop and stores none.
        std::map<Uuid, std::string> paths;
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (stopped())
                break;
            const auto& motion = list[index];
            const std::string text =
                progressDetail(PackProgressTexts::buildingClips, static_cast<long long>(index) + 1, total);
            onModel(model, stop, [&](AppState& state) {
                state.setStatus(text);
                // Progress runs from 0.6 up to below 0.95: with 4 clips, index 2 shows 0.6 + 0.35
                // × 2 / 4 = 0.775.
                state.setProgress(0.6 + 0.35 * static_cast<double>(index) / static_cast<double>(total),
                                  projectID);
                if (announce) {
                    // clipSkipChange reads the progress text to decide whether the skip offer is
                    // set, cleared or kept; only an announced run touches it.
                    switch (clipSkipChange(text)) {
                    case SkipChange::clear:
                        clearClipStep(state);
                        break;
                    case SkipChange::set:
                        state.packJob().setSkippableStep(PackStepSkip::clips);
                        break;
                    case SkipChange::keep:
                        break;
                    }
                }
            });
            // Checked again after the hop, since a skip may have come in while the progress was
            // posted, before the slower clip cut starts.
            if (stopped())
                break;
            // A given cache folder wins; otherwise the model's folder is read again for each clip.
            const fs::path folder =
                cacheFolder ? *cacheFolder
                            : onModel(model, stop, [](AppState& state) { return state.cacheFolder(); });
            std::optional<std::string> path;
            if (makeClip)
                path = makeClip(master, motion.id, motion.start, motion.duration, folder, stop);
            if (path && *path != motion.filePath)
                paths[motion.id] = *path;
        }

        // An announced run withdraws its skip offer at the end and, when skipped, says the pack
        // goes on.
        onModel(model, stop, [&](AppState& state) {
            if (announce) {
                clearClipStep(state);
                if (state.packJob().state().clipsSkipped)
                    state.setStatus("Skipped clips. Continuing the pack.");
            }
            if (!paths.empty())
                state.packJob().setMotionFilePaths(projectID, paths);
        });
    } catch (const Cancelled&) {
    }
}

void rebuildClipsAtFullSize(const QPointer<QObject>& context, ProjectStore& store, const Uuid& projectID,
                            const fs::path& master, const CachedMotionClip& makeClip, std::stop_token stop) {
    // Wraps a read or change of the store in a main-thread hop guarded by `context`, which ends
    // the run with Cancelled once the context is gone.
    const auto onStore = [&](auto look) { return onModel(context, stop, [&](QObject&) { return look(); }); };
    // The run ends once another project is selected or this one starts a job.
    const auto stillSelectedAndIdle = [&] {
        if (store.selectedProjectID() != projectID)
            return false;
        const auto* project = store.project(projectID);
        return project && !project->isBusy();
    };

    try {
        struct Start {
            std::vector<MotionCandidate> clips;
            fs::path folder;
        };
        // The clips and the cache folder are copied in one hop, so the loop works on that
        // snapshot. A missing, busy or clip-less project ends the run before any clip is made.
        const auto start = onStore([&]() -> std::optional<Start> {
            const auto* project = store.project(projectID);
            if (!project || project->isBusy() || project->motions.empty())
                return std::nullopt;
            return Start{project->motions, store.cacheFolder()};
        });
        if (!start)
            return;

        int rebuilt = 0;
        for (const auto& clip : start->clips) {
            if (stop.stop_requested())
                return;
            if (!onStore(stillSelectedAndIdle))
                return;
            const auto oldSize = fileSize(clip.filePath);
            std::optional<std::string> path;
            if (makeClip)
                path = makeClip(master, clip.id, clip.start, clip.duration, start->folder, stop);
            if (!path)
                continue;
            const auto newSize = fileSize(*path);
            const bool moved = *path != clip.filePath;
            // A clip counts as rebuilt when its file moved, or when the same file had a size
            // before and now has another. A same-path file that had size 0 or no file at all is
            // not counted.
            if (!moved && !(oldSize > 0 && oldSize != newSize))
                continue;
            ++rebuilt;
            onStore([&] {
                store.setStatus(rebuildingClipText(rebuilt));
                // Only a moved file is saved into the project, at once; a file rewritten in place
                // needs no project change.
                if (moved)
                    store.updateProject(
                        projectID, [&](QuillmarkProject& project) { setClipFile(project, *path, clip.id); },
                        ProjectSave::now);
            });
        }

        onStore([&] {
            // The closing line is shown only when something was rebuilt and the project is still
            // there and selected.
            if (rebuilt == 0 || store.selectedProjectID() != projectID || !store.project(projectID))
                return;
            store.setStatus(
                rebuilt == 1
                    ? std::string("Rebuilt 1 clip at the master's picture size, with audio.")
                    : fmt::format("Rebuilt {} clips at the master's picture size, with audio.", rebuilt));
        });
    } catch (const Cancelled&) {
    }
}

} // namespace quillmark
