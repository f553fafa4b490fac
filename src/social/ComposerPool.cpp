#include "social/ComposerPool.h"

#include <algorithm>

namespace quillmark::SocialComposer {

ComposerPool::ComposerPool(unsigned threads) {
    const unsigned count = threads > 0 ? threads : std::max(2U, std::thread::hardware_concurrency());
    workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        workers_.emplace_back([this](std::stop_token stop) { work(stop); });
}

ComposerPool::~ComposerPool() {
    {
        // Jobs not started yet are dropped; their futures report a broken promise.
        const std::lock_guard lock(mutex_);
        jobs_.clear();
    }
    for (std::jthread& worker : workers_)
        worker.request_stop();
    ready_.notify_all();
    workers_.clear(); // joins
}

void ComposerPool::push(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void ComposerPool::work(std::stop_token stop) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            if (!ready_.wait(lock, stop, [this] { return !jobs_.empty(); }))
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(); // a packaged task: its exception goes to its future
    }
}

} // namespace quillmark::SocialComposer
