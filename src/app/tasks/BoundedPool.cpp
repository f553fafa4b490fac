/*
 * Worker threads loop taking the front of one shared queue under a single mutex. Jobs whose caller
 * has already asked them to stop are skipped, and the rest run with a token that trips on either
 * the caller's stop or the worker's. submit and stopAndJoin check and set stopped_ under that same
 * lock, so once stopAndJoin has run, no job enters the queue again.
 */
#include "app/tasks/BoundedPool.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "log/StudioLog.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

// A count of zero still gets one worker, so queued jobs always have a thread to take them.
BoundedPool::BoundedPool(std::size_t workers) : workerCount_(std::max<std::size_t>(workers, 1)) {
    workers_.reserve(workerCount_);
    for (std::size_t i = 0; i < workerCount_; ++i)
        workers_.emplace_back([this](std::stop_token stop) { work(stop); });
}

BoundedPool::~BoundedPool() {
    stopAndJoin();
}

void BoundedPool::submit(std::stop_token stop, Job job) {
    if (stop.stop_requested())
        return;
    {
        const std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        queue_.push_back({std::move(stop), std::move(job)});
    }
    ready_.notify_one();
}

void BoundedPool::stopAndJoin() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        queue_.clear();
    }
    // Every worker is asked to stop before any is cleared, so they wind down together rather than
    // one at a time as the clear joins each jthread.
    for (std::jthread& worker : workers_)
        worker.request_stop();
    workers_.clear();
}

std::size_t BoundedPool::waitingCount() const {
    const std::lock_guard lock(mutex_);
    return queue_.size();
}

void BoundedPool::work(std::stop_token workerStop) {
    for (;;) {
        Queued next;
        {
            std::unique_lock lock(mutex_);
            // The wait returns false only when this worker's stop is requested with the queue
            // empty, and the worker then exits.
            if (!ready_.wait(lock, workerStop, [this] { return !queue_.empty(); }))
                return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        if (next.stop.stop_requested())
            continue;
        // The job stops when its caller asks or when the pool goes.
        std::stop_source jobStop;
        // Declared after jobStop, both callbacks are destroyed before it at the end of the
        // iteration, so neither can fire on a source that is gone.
        const std::stop_callback callerStop(next.stop, [&] { jobStop.request_stop(); });
        const std::stop_callback poolStop(workerStop, [&] { jobStop.request_stop(); });
        try {
            next.job(jobStop.get_token());
        } catch (const Cancelled&) {
        } catch (const std::exception& error) {
            // A Cancelled job is simply ending on request and is not logged; anything else is
            // logged, and the worker keeps taking jobs.
            StudioLog::record("job", std::nullopt, error);
        } catch (...) {
            StudioLog::record("job", std::nullopt,
                              std::runtime_error("A background task failed with an unknown error."));
        }
    }
}

} // namespace quillmark
