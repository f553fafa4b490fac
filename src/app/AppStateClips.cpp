// Cutting a project's motion clips into their cached clip files, with
// progress in the status line; run after a new master arrives in a project
// that has its song, and as the pack's skippable clip step.

#include <algorithm>

#include <fmt/format.h>

#include "app/AppState.h"
#include "app/drops/ProjectClipFiles.h"
#include "app/tasks/MainThread.h"
#include "model/DisplayTexts.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view buildingClips = "Building clips";

} // namespace

std::vector<MotionCandidate> AppState::motions(const Uuid& projectID) const {
    for (const auto& project : projects_)
        if (project.id == projectID)
            return project.motions;
    return {};
}

void AppState::buildClipFiles(const Uuid& projectID, const fs::path& master, bool announce,
                              std::stop_token stop) {
    // Every look at the model happens on the main thread; a stop request
    // ends the run there without touching anything more.
    const auto onMain = [&](auto function) {
        return callOnMainBlocking(this, stop, [&stop, function]() mutable {
            if (stop.stop_requested())
                throw Cancelled();
            return function();
        });
    };
    const auto clearClipStep = [this] {
        if (packJob.skippableStep == PackStepSkip::clips)
            packJob.skippableStep.reset();
    };
    try {
        const auto list = onMain([&] { return motions(projectID); });
        if (list.empty())
            return;
        const auto total = static_cast<long long>(list.size());
        const auto stopped = [&] {
            return stop.stop_requested() || onMain([&] { return packJob.clipsSkipped; });
        };

        std::map<Uuid, std::string> paths;
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (stopped())
                break;
            const auto& motion = list[index];
            const std::string text = progressDetail(buildingClips, static_cast<long long>(index) + 1, total);
            onMain([&] {
                setStatusMessage(text);
                setProgress(0.6 + 0.35 * static_cast<double>(index) / static_cast<double>(total), projectID);
                if (announce) {
                    if (isPreparationStatus(text))
                        clearClipStep();
                    else if (text.starts_with(buildingClips))
                        packJob.skippableStep = PackStepSkip::clips;
                }
            });
            if (stopped())
                break;
            const fs::path folder = onMain([&] { return cacheFolder(); });
            std::optional<std::string> path;
            if (services_.cachedMotionClip)
                path = services_.cachedMotionClip(master, motion.id, motion.start, motion.duration, folder,
                                                  stop);
            if (path && *path != motion.filePath)
                paths[motion.id] = *path;
        }

        onMain([&] {
            if (announce) {
                clearClipStep();
                if (packJob.clipsSkipped)
                    setStatusMessage("Skipped clips. Continuing the pack.");
            }
            if (!paths.empty())
                setMotionFilePaths(projectID, paths);
        });
    } catch (const Cancelled&) {
    }
}

void AppState::announceClipCount(const Uuid& projectID) {
    const auto* project = findProject(projectID);
    if (!project)
        return;
    const auto count = std::count_if(project->motions.begin(), project->motions.end(),
                                     [](const MotionCandidate& motion) { return !motion.filePath.empty(); });
    if (count == 1)
        setStatusMessage("Cut 1 clip from audio moments.");
    else if (count > 1)
        setStatusMessage(fmt::format("Cut {} clips from audio moments.", count));
}

void AppState::setMotionFilePaths(const Uuid& projectID, const std::map<Uuid, std::string>& paths) {
    updateProject(projectID, [&](QuillmarkProject& project) { applyClipFiles(project, paths); });
}

} // namespace quillmark
