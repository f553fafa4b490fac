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
#include "model/DisplayTexts.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view buildingClips = "Building clips";

bool isBusy(const QuillmarkProject& project) {
    return project.phase == JobPhase::analyzing || project.phase == JobPhase::exporting;
}

// The size of the file at the path; 0 for no path or an unreadable size.
std::uintmax_t fileSize(const std::string& path) {
    if (path.empty())
        return 0;
    std::error_code error;
    const auto size = fs::file_size(fs::path(path), error);
    return error ? 0 : size;
}

void clearClipStep(AppState& state) {
    if (state.packJob().skippableStep == PackStepSkip::clips)
        state.setSkippableStep(std::nullopt);
}

} // namespace

void buildClipFiles(const QPointer<AppState>& model, const Uuid& projectID, const fs::path& master,
                    bool announce, const CachedMotionClip& makeClip, std::stop_token stop,
                    const std::optional<fs::path>& cacheFolder) {
    try {
        const auto list = onModel(model, stop, [&](AppState& state) { return state.motions(projectID); });
        if (list.empty())
            return;
        const auto total = static_cast<long long>(list.size());
        const auto stopped = [&] {
            return stop.stop_requested() ||
                   onModel(model, stop, [](AppState& state) { return state.packJob().clipsSkipped; });
        };

        std::map<Uuid, std::string> paths;
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (stopped())
                break;
            const auto& motion = list[index];
            const std::string text = progressDetail(buildingClips, static_cast<long long>(index) + 1, total);
            onModel(model, stop, [&](AppState& state) {
                state.setStatusMessage(text);
                state.setProgress(0.6 + 0.35 * static_cast<double>(index) / static_cast<double>(total),
                                  projectID);
                if (announce) {
                    if (isPreparationStatus(text))
                        clearClipStep(state);
                    else if (text.starts_with(buildingClips))
                        state.setSkippableStep(PackStepSkip::clips);
                }
            });
            if (stopped())
                break;
            const fs::path folder =
                cacheFolder ? *cacheFolder
                            : onModel(model, stop, [](AppState& state) { return state.cacheFolder(); });
            std::optional<std::string> path;
            if (makeClip)
                path = makeClip(master, motion.id, motion.start, motion.duration, folder, stop);
            if (path && *path != motion.filePath)
                paths[motion.id] = *path;
        }

        onModel(model, stop, [&](AppState& state) {
            if (announce) {
                clearClipStep(state);
                if (state.packJob().clipsSkipped)
                    state.setStatusMessage("Skipped clips. Continuing the pack.");
            }
            if (!paths.empty())
                state.setMotionFilePaths(projectID, paths);
        });
    } catch (const Cancelled&) {
    }
}

void rebuildClipsAtFullSize(const QPointer<QObject>& context, ProjectStore& store, const Uuid& projectID,
                            const fs::path& master, const CachedMotionClip& makeClip, std::stop_token stop) {
    const auto onStore = [&](auto look) { return onModel(context, stop, [&](QObject&) { return look(); }); };
    const auto stillSelectedAndIdle = [&] {
        if (store.selectedProjectID() != projectID)
            return false;
        const auto* project = store.project(projectID);
        return project && !isBusy(*project);
    };

    try {
        struct Start {
            std::vector<MotionCandidate> clips;
            fs::path folder;
        };
        const auto start = onStore([&]() -> std::optional<Start> {
            const auto* project = store.project(projectID);
            if (!project || isBusy(*project) || project->motions.empty())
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
            if (!moved && !(oldSize > 0 && oldSize != newSize))
                continue;
            ++rebuilt;
            onStore([&] {
                store.setStatus(fmt::format("Rebuilding clip {} at full picture size, with audio", rebuilt));
                if (moved)
                    store.updateProject(
                        projectID, [&](QuillmarkProject& project) { setClipFile(project, *path, clip.id); },
                        ProjectSave::now);
            });
        }

        onStore([&] {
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
