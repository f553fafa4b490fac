// Writing a project's motion clips again at the master's picture size, with
// audio, once the master can be read; one clip at a time, while the project
// stays selected and idle.

#include <fmt/format.h>

#include "app/AppState.h"
#include "app/drops/ProjectClipFiles.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Only the analyzing and exporting phases count as busy; every other phase lets a rebuild go on.
bool isBusy(const QuillmarkProject& project) {
    return project.phase == JobPhase::analyzing || project.phase == JobPhase::exporting;
}

// The size of the file at the path; 0 for no path or an unreadable size.
std::uintmax_t fileSize(const std::string& path) {
    if (path.empty())
        return 0;
    std::error_code error;
    // The error_code overload reports a missing or unreadable file through error instead of
    // throwing, which gives 0 here.
    const auto size = fs::file_size(fs::path(path), error);
    return error ? 0 : size;
}

} // namespace

// Each read or write of app state goes through onMain, which blocks until the main thread has run
// it. A requested stop makes the wrapped call throw Cancelled, and the catch at the end turns that
// into a silent return.
void AppState::rebuildClipsAtFullSize(const Uuid& projectID, const fs::path& master, std::stop_token stop) {
    const auto onMain = [&](auto function) {
        // The stop is checked on the main thread just before the work, so nothing runs there after
        // a cancel.
        return callOnMainBlocking(this, stop, [&stop, function]() mutable {
            if (stop.stop_requested())
                throw Cancelled();
            return function();
        });
    };
    const auto stillSelectedAndIdle = [&] {
        if (selectedProjectID_ != projectID)
            return false;
        const auto* project = findProject(projectID);
        return project && !isBusy(*project);
    };

    try {
        struct Start {
            std::vector<MotionCandidate> clips;
            fs::path folder;
        };
        // Takes one copy of the clips and the cache folder, so later edits to the project's
        // motions are not seen by the loop.
        const auto start = onMain([&]() -> std::optional<Start> {
            const auto* project = findProject(projectID);
            if (!project || isBusy(*project) || project->motions.empty())
                return std::nullopt;
            return Start{project->motions, cacheFolder()};
        });
        if (!start)
            return;

        int rebuilt = 0;
        for (const auto& clip : start->clips) {
            if (stop.stop_requested())
                return;
            // Checked again before every clip: selecting another project, or starting an analysis
            // or export, stops the rebuild without a summary.
            if (!onMain(stillSelectedAndIdle))
                return;
            const auto oldSize = fileSize(clip.filePath);
            std::optional<std::string> path;
            // Without the cachedMotionClip service, every path stays empty, so no clip is counted.
            if (services_.cachedMotionClip)
                path = services_.cachedMotionClip(master, clip.id, clip.start, clip.duration, start->folder,
                                                  stop);
            if (!path)
                continue;
            const auto newSize = fileSize(*path);
            const bool moved = *path != clip.filePath;
            // A clip counts only if its file moved, or if it stayed and an existing old file
            // changed size. For example, 1000 to 2400 bytes counts; 1000 to 1000, or an old size
            // of 0, does not.
            if (!moved && !(oldSize > 0 && oldSize != newSize))
                continue;
            ++rebuilt;
            // The project's stored path is updated only for a moved file; a same-path rewrite just
            // bumps the count in the status.
            onMain([&] {
                setStatusMessage(fmt::format("Rebuilding clip {} at full picture size, with audio", rebuilt));
                if (moved)
                    updateProject(projectID,
                                  [&](QuillmarkProject& project) { setClipFile(project, *path, clip.id); });
            });
        }

        onMain([&] {
            // No final summary if nothing was rebuilt, or if the project is no longer selected or
            // no longer exists.
            if (rebuilt == 0 || selectedProjectID_ != projectID || !findProject(projectID))
                return;
            setStatusMessage(
                rebuilt == 1
                    ? std::string("Rebuilt 1 clip at the master's picture size, with audio.")
                    : fmt::format("Rebuilt {} clips at the master's picture size, with audio.", rebuilt));
        });
    } catch (const Cancelled&) {
    }
}

} // namespace quillmark
