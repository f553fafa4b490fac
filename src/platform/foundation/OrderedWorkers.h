#pragma once

// A fixed set of worker threads that run jobs side by side while their
// results are taken back in the order the jobs were given. Each worker keeps
// its thread for the pool's whole life, so what a job caches per thread (a
// scaler, a font) is made once per worker, not once per job. The owner
// bounds the jobs in flight by taking results before it gives more.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace quillmark {

template <class Result> class OrderedWorkers {
  public:
    // `workers` threads (at least one).
    explicit OrderedWorkers(std::size_t workers) {
        const std::size_t count = workers > 0 ? workers : 1;
        threads_.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            threads_.emplace_back([this](std::stop_token stop) { work(stop); });
    }
    // Jobs not started are dropped; running ones end before the pool goes.
    ~OrderedWorkers() {
        for (std::jthread& thread : threads_)
            thread.request_stop();
        threads_.clear(); // joins
    }
    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    std::size_t workerCount() const { return threads_.size(); }
    // Jobs given whose results were not taken yet.
    std::size_t pending() const { return results_.size(); }

    void submit(std::function<Result()> job) {
        std::packaged_task<Result()> task(std::move(job));
        results_.push_back(task.get_future());
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(task));
        }
        ready_.notify_one();
    }

    // The result of the oldest job not taken yet, waiting for it; rethrows
    // what the job threw. Only with pending() > 0.
    Result takeNext() {
        std::future<Result> next = std::move(results_.front());
        results_.pop_front();
        return next.get();
    }

  private:
    void work(std::stop_token stop) {
        for (;;) {
            std::packaged_task<Result()> task;
            {
                std::unique_lock lock(mutex_);
                if (!ready_.wait(lock, stop, [this] { return !jobs_.empty(); }) || stop.stop_requested())
                    return;
                task = std::move(jobs_.front());
                jobs_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<std::packaged_task<Result()>> jobs_; // guarded by mutex_
    std::deque<std::future<Result>> results_;       // the owner's thread only
    std::vector<std::jthread> threads_;             // last, so the threads end first
};

} // namespace quillmark
