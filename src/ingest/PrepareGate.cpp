#include "ingest/PrepareGate.h"

#include <chrono>
#include <thread>

#include "platform/foundation/Cancelled.h"

namespace quillmark {

PrepareGate& PrepareGate::shared() {
    static PrepareGate gate;
    return gate;
}

std::filesystem::path PrepareGate::prepare(const std::string& key, Operation operation,
                                           std::stop_token stop) {
    std::shared_future<std::filesystem::path> task;
    {
        std::lock_guard guard(mutex_);
        if (auto found = tasks_.find(key); found != tasks_.end()) {
            task = found->second;
        } else {
            auto promise = std::make_shared<std::promise<std::filesystem::path>>();
            task = promise->get_future().share();
            tasks_.emplace(key, task);
            std::thread([this, key, promise, operation = std::move(operation)] {
                try {
                    promise->set_value(operation());
                } catch (...) {
                    {
                        // Forgotten before anyone hears of the failure, so the next call retries.
                        std::lock_guard guard(mutex_);
                        tasks_.erase(key);
                    }
                    promise->set_exception(std::current_exception());
                }
            }).detach();
        }
    }
    while (task.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (stop.stop_requested())
            throw Cancelled();
    return task.get();
}

} // namespace quillmark
