// Frame grabs from a project's master, on workers the session keeps until it
// goes.

#include <exception>
#include <utility>

#include "app/ProjectStore.h"
#include "app/actions/SourceImage.h"
#include "app/master/MasterSession.h"
#include "app/tasks/MainThread.h"
#include "pipeline/MovieFrame.h"

namespace quillmark {

namespace {

// Runs `work` on a worker kept until the session goes, and hands its picture
// or its error to the main thread. A stop only comes with the session's end,
// when nothing is delivered any more.
template <class Work>
void grabInBackground(MasterSession* session, BackgroundTasks& tasks, Work work,
                      MasterSession::FrameHandler done, MasterSession::FailureHandler failed) {
    // The worker gets the task's stop token, which the work receives in turn.
    tasks.start([session, work = std::move(work), done = std::move(done),
                 failed = std::move(failed)](std::stop_token stop) mutable {
        try {
            // Any exception from the grab, whatever its type, goes to `failed` instead of `done`.
            QImage picture = work(stop);
            postToMain(session, [done = std::move(done), picture = std::move(picture)]() mutable {
                // Either handler may be empty; the result is then dropped on the main thread.
                if (done)
                    done(std::move(picture));
            });
        } catch (...) {
            // current_exception is captured inside the catch block, where it refers to the active
            // exception.
            postToMain(session, [failed = std::move(failed), error = std::current_exception()] {
                if (failed)
                    failed(error);
            });
        }
    });
}

} // namespace

MasterFrameSource MasterSession::masterFrameSource(const Uuid& projectID) const {
    const QuillmarkProject* owner = store_.project(projectID);
    // An unknown project id gives a default MasterFrameSource.
    return owner != nullptr ? masterFrameSource(*owner) : MasterFrameSource{};
}

MasterFrameSource MasterSession::masterFrameSource(const QuillmarkProject& owner) const {
    MasterFrameSource source = quillmark::masterFrameSource(owner);
    // The open preview is the selected project's master and no other's.
    if (store_.selectedProjectID() == owner.id)
        source.previewURL = state_.resolvedPreviewURL;
    // The focused still and the cache root come from links_ at call time.
    source.focusedStillID = links_.focusedStillID();
    source.cacheFolder = links_.cacheRoot(owner);
    return source;
}

void MasterSession::masterFrame(const Uuid& projectID, double seconds, FrameHandler done,
                                FailureHandler failed) {
    grabInBackground(
        this, tasks_.attachTasks,
        [source = masterFrameSource(projectID), seconds](std::stop_token stop) {
            return quillmark::masterFrame(
                source, seconds, stop, [&](const std::filesystem::path& url, double at) {
                    // Each frame is read from whatever URL and time masterFrame chooses, using the
                    // source's cache folder.
                    return std::optional(quillmark::frameImage(url, at, source.cacheFolder, stop));
                });
        },
        std::move(done), std::move(failed));
}

void MasterSession::frameImage(const std::filesystem::path& url, double seconds, FrameHandler done,
                               FailureHandler failed) {
    const QuillmarkProject* selected = store_.selectedProject();
    std::optional<std::filesystem::path> folder;
    // Without a selected project, the folder stays none.
    if (selected != nullptr)
        folder = links_.cacheRoot(*selected);
    grabInBackground(
        this, tasks_.attachTasks,
        [url, seconds, folder](std::stop_token stop) {
            return quillmark::frameImage(url, seconds, folder, stop);
        },
        std::move(done), std::move(failed));
}

void MasterSession::withMediaAccess(const std::optional<std::vector<std::uint8_t>>& master,
                                    const std::optional<std::vector<std::uint8_t>>& song,
                                    const MediaAccessBody& body) {
    quillmark::withMediaAccess(master, song, body);
}

void MasterSession::sourceImage(const CandidateFrame& still, const QuillmarkProject& project,
                                const std::filesystem::path& cacheFolder, FrameHandler done,
                                FailureHandler failed) {
    // Converted to int once here, so the worker captures plain values instead of the project.
    const auto width = static_cast<int>(project.sourceWidth);
    const auto height = static_cast<int>(project.sourceHeight);
    grabInBackground(
        this, tasks_.attachTasks,
        [still, width, height, cacheFolder, master = masterFrameSource(project)](std::stop_token stop) {
            return quillmark::sourceImage(still, width, height, cacheFolder, master, stop);
        },
        std::move(done), std::move(failed));
}

} // namespace quillmark
