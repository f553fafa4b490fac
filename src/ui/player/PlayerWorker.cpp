/*
 * Runs submitted jobs one at a time on a single background thread that the first submit starts.
 * Jobs wait in a queue under mutex_, and with replaceWaiting_ a new job drops every job not yet
 * started.
 */
#include "ui/player/PlayerWorker.h"

#include <stop_token>
#include <utility>

namespace quillmark {

PlayerWorker::PlayerWorker(bool replaceWaiting) : replaceWaiting_(replaceWaiting) {}

PlayerWorker::~PlayerWorker() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

void PlayerWorker::submit(Job job, std::stop_token stop) {
    {
        std::scoped_lock lock(mutex_);
        // Only waiting jobs are dropped; a job already running keeps going.
        if (replaceWaiting_)
            waiting_.clear();
        waiting_.push_back({std::move(job), std::move(stop)});
        if (!thread_.joinable())
            thread_ = std::jthread([this](std::stop_token workerStop) { run(workerStop); });
    }
    ready_.notify_one();
}

void PlayerWorker::run(std::stop_token workerStop) {
    while (true) {
        Waiting next;
        {
            std::unique_lock lock(mutex_);
            // The wait returns false when the worker is stopped with the queue empty, which ends
            // the thread.
            if (!ready_.wait(lock, workerStop, [this] { return !waiting_.empty(); }))
                return;
            next = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // The job stops when its own caller stops it or when the worker ends.
        std::stop_source either;
        // Both tokens feed one stop source, so the job watches a single token; the callbacks
        // unregister when each loop pass ends.
        std::stop_callback fromCaller(next.stop, [&either] { either.request_stop(); });
        std::stop_callback fromWorker(workerStop, [&either] { either.request_stop(); });
        next.job(either.get_token());
    }
}

} // namespace quillmark
