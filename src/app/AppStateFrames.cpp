// Frame grabs from a project's master and the upscale files of its stills.

#include <exception>
#include <utility>

#include <QPointer>

#include "app/AppState.h"
#include "app/actions/SourceImage.h"
#include "app/folders/FolderActions.h"
#include "app/tasks/MainThread.h"
#include "pipeline/MovieFrame.h"
#include "platform/foundation/Cancelled.h"
#include "stills/UpscaledStillWriter.h"

namespace quillmark {

namespace {

// Runs `work` on a worker kept until the model goes, and hands its picture or
// its error to the main thread. A stop only comes with the model's end, when
// nothing is delivered any more.
template <class Work>
void grabInBackground(AppState* model, BackgroundTasks& tasks, Work work, AppState::FrameHandler done,
                      AppState::FailureHandler failed) {
    // The work and both handlers are moved into the task and live as long as it does. The task's
    // stop token is passed on to the work, so a long grab can end before it finishes.
    tasks.start([model, work = std::move(work), done = std::move(done),
                 failed = std::move(failed)](std::stop_token stop) mutable {
        try {
            // Any exception thrown by the work goes to the catch below, including one raised
            // because of a stop. Each run therefore posts exactly one of the two closures.
            QImage picture = work(stop);
            // The picture is moved into the posted closure. The handler then runs on the main
            // thread, not on the worker.
            postToMain(model, [done = std::move(done), picture = std::move(picture)]() mutable {
                // An empty handler drops the result without a word, so a caller may pass none when
                // it needs no answer.
                if (done)
                    done(std::move(picture));
            });
        } catch (...) {
            // std::current_exception turns the error into an exception_ptr. That lets it cross to
            // the main thread, where the failure handler can rethrow and inspect it.
            postToMain(model, [failed = std::move(failed), error = std::current_exception()] {
                if (failed)
                    failed(error);
            });
        }
    });
}

} // namespace

// An unknown project id gives a default-constructed source instead of an error, and the grab goes
// ahead with it.
MasterFrameSource AppState::masterFrameSource(const Uuid& projectID) const {
    const QuillmarkProject* owner = project(projectID);
    return owner != nullptr ? masterFrameSource(*owner) : MasterFrameSource{};
}

MasterFrameSource AppState::masterFrameSource(const QuillmarkProject& owner) const {
    // The free function builds the project-only part of the source; the lines below add state that
    // only the app holds.
    MasterFrameSource source = quillmark::masterFrameSource(owner);
    // The open preview is the selected project's master and no other's.
    if (selectedProjectID_ == owner.id)
        source.previewURL = masterAccess_.resolvedPreviewURL;
    // The review focus is copied in whichever project is passed, not only for the selected one.
    source.focusedStillID = review_.reviewFocusID;
    // Each project has its own cache root, which frames grabbed from this source are written
    // under.
    source.cacheFolder = folders_->cacheRoot(owner);
    return source;
}

// The source is built on the calling thread before the task starts, so the worker reads a snapshot
// and never the live model.
void AppState::masterFrame(const Uuid& projectID, double seconds, FrameHandler done, FailureHandler failed) {
    grabInBackground(
        this, attachTasks_,
        [source = masterFrameSource(projectID), seconds](std::stop_token stop) {
            // The extractor callback pulls one frame from a given file at a given time.
            // masterFrame decides which file and time to ask for.
            return quillmark::masterFrame(
                source, seconds, stop, [&](const std::filesystem::path& url, double at) {
                    // The `[&]` captures the source and the stop token by reference. Both belong
                    // to the enclosing lambda and outlive this call.
                    return std::optional(quillmark::frameImage(url, at, source.cacheFolder, stop));
                });
        },
        std::move(done), std::move(failed));
}

void AppState::frameImage(const std::filesystem::path& url, double seconds, FrameHandler done,
                          FailureHandler failed) {
    // The cache folder comes from the selected project, whatever file the url points to. With no
    // selection the folder stays empty.
    const QuillmarkProject* selected = selectedProject();
    std::optional<std::filesystem::path> folder;
    if (selected != nullptr)
        folder = folders_->cacheRoot(*selected);
    grabInBackground(
        this, attachTasks_,
        [url, seconds, folder](std::stop_token stop) {
            return quillmark::frameImage(url, seconds, folder, stop);
        },
        std::move(done), std::move(failed));
}

void AppState::withMediaAccess(const std::optional<std::vector<std::uint8_t>>& master,
                               const std::optional<std::vector<std::uint8_t>>& song,
                               const MediaAccessBody& body) {
    // A plain forward to the free function with the same arguments.
    quillmark::withMediaAccess(master, song, body);
}

void AppState::sourceImage(const CandidateFrame& still, const QuillmarkProject& project,
                           const std::filesystem::path& cacheFolder, FrameHandler done,
                           FailureHandler failed) {
    // The project's source size is cast to int here on the calling thread, and only the ints are
    // captured.
    const auto width = static_cast<int>(project.sourceWidth);
    const auto height = static_cast<int>(project.sourceHeight);
    grabInBackground(
        this, attachTasks_,
        [still, width, height, cacheFolder, master = masterFrameSource(project)](std::stop_token stop) {
            // Everything is captured by value, including the master source built when the call was
            // made.
            return quillmark::sourceImage(still, width, height, cacheFolder, master, stop);
        },
        std::move(done), std::move(failed));
}

std::filesystem::path AppState::writeUpscaledStill(const QImage& upscaled, const QImage& source,
                                                   const CandidateFrame& frame, StillUpscale engine,
                                                   const std::filesystem::path& cacheFolder,
                                                   double strength) {
    // This runs on the caller's thread, unlike the grabs above. It returns the path of the file it
    // wrote.
    return StillPixels::writeUpscaledStill(upscaled, source, frame, engine, cacheFolder, strength);
}

} // namespace quillmark
