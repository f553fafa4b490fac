#include "app/intake/BackgroundTasks.h"

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "log/StudioLog.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

BackgroundTasks::~BackgroundTasks() {
    stopAll();
}

void BackgroundTasks::stopAll() {
    workers_.stopAndJoinAll();
}

void BackgroundTasks::start(std::function<void(std::stop_token)> work) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([ended, work = std::move(work)](std::stop_token stop) {
        // A task reports its own failures to the user; what still escapes it
        // goes to the failure log, since nothing may escape a thread.
        try {
            work(std::move(stop));
        } catch (const Cancelled&) {
        } catch (const std::exception& error) {
            StudioLog::record("job", std::nullopt, error);
        } catch (...) {
            StudioLog::record("job", std::nullopt,
                              std::runtime_error("A background task failed with an unknown error."));
        }
        ended->store(true);
    });
    workers_.keep(std::move(thread), std::move(ended));
}

std::size_t BackgroundTasks::runningCount() const {
    return workers_.runningCount();
}

} // namespace quillmark
