#include "app/intake/BackgroundTasks.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "log/StudioLog.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

BackgroundTasks::~BackgroundTasks() {
    stopAll();
}

void BackgroundTasks::stopAll() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (Worker& worker : workers)
        worker.thread.request_stop();
    workers.clear(); // each jthread joins as it goes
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
    std::lock_guard lock(mutex_);
    reapEnded();
    workers_.push_back({std::move(thread), std::move(ended)});
}

std::size_t BackgroundTasks::runningCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        workers_.begin(), workers_.end(), [](const Worker& worker) { return !worker.ended->load(); }));
}

void BackgroundTasks::reapEnded() {
    std::erase_if(workers_, [](const Worker& worker) { return worker.ended->load(); });
}

} // namespace quillmark
