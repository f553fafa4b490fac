#pragma once

// A fixed number of worker threads that run queued jobs in order. Each job
// carries its caller's stop token: a job stopped while it waits is dropped
// unrun, and a running one sees the stop through the token it is handed,
// which is also stopped when the pool goes. The pool joins its workers
// before it goes, so a job may reach whatever outlives the pool.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace quillmark {

class BoundedPool {
  public:
    using Job = std::function<void(std::stop_token)>;

    explicit BoundedPool(std::size_t workers);
    ~BoundedPool();
    BoundedPool(const BoundedPool&) = delete;
    BoundedPool& operator=(const BoundedPool&) = delete;

    // Queues `job`; nothing when `stop` is already requested or the pool
    // was stopped. What escapes a job goes to the failure log.
    void submit(std::stop_token stop, Job job);

    // Drops the waiting jobs, stops the running ones and joins the workers.
    // Later submissions are dropped.
    void stopAndJoin();

    std::size_t workerCount() const { return workerCount_; }
    // Jobs queued and not yet taken by a worker (stopped ones included
    // until a worker passes them).
    std::size_t waitingCount() const;

  private:
    struct Queued {
        std::stop_token stop;
        Job job;
    };

    void work(std::stop_token workerStop);

    const std::size_t workerCount_;
    mutable std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<Queued> queue_;
    bool stopped_ = false;
    std::vector<std::jthread> workers_; // last: joined before the queue goes
};

} // namespace quillmark
