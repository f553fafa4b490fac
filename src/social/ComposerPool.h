#pragma once

// A fixed set of worker threads, one per core, that prepares pictures while
// the caller decodes and encodes in order. Jobs run in any order; their
// results are taken in the order they were given. The workers are joined
// when the pool goes, so nothing a job touches may go before it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace quillmark::SocialComposer {

class ComposerPool {
  public:
    // `threads` 0: one per core (at least 2).
    explicit ComposerPool(unsigned threads = 0);
    ~ComposerPool();
    ComposerPool(const ComposerPool&) = delete;
    ComposerPool& operator=(const ComposerPool&) = delete;

    unsigned size() const { return static_cast<unsigned>(workers_.size()); }

    // Queues `job`; its result (or the exception it throws) arrives through
    // the future.
    template <class Result> std::future<Result> run(std::function<Result()> job) {
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        std::future<Result> result = task->get_future();
        push([task] { (*task)(); });
        return result;
    }

  private:
    void push(std::function<void()> job);
    void work(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::jthread> workers_;
};

} // namespace quillmark::SocialComposer
