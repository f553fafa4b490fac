/*
 * Runs one timer thread that keeps pending actions in a multimap ordered by deadline. after()
 * queues an action and wakes the thread, run() sleeps on the clock until the earliest deadline and
 * fires due actions one at a time, and the destructor stops and joins the thread. Actions with
 * equal deadlines run in the order they were queued.
 */
#include "analysis/frames/LocalMediaTaggerDeadlines.h"

#include <algorithm>
#include <cmath>

namespace quillmark::LocalMediaTagger {

namespace {

constexpr double longestWait = 1.0e7; // about four months

} // namespace

TagDeadlines& TagDeadlines::shared() {
    static TagDeadlines deadlines;
    return deadlines;
}

TagDeadlines::TagDeadlines(const Clock& clock) : clock_(clock), thread_([this] { run(); }) {}

TagDeadlines::~TagDeadlines() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
        interruptSleep_.request_stop();
    }
    wake_.notify_all();
    thread_.join();
}

void TagDeadlines::after(double seconds, std::function<void()> action) {
    // NaN becomes an immediate deadline, and negative, huge or infinite waits are clamped, so the
    // conversion to the clock's duration stays in range.
    const double wait = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, longestWait);
    const auto deadline =
        clock_.now() + std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(wait));
    {
        std::lock_guard guard(mutex_);
        // Only a deadline earlier than every queued one cuts the current sleep short; a later one
        // waits its turn.
        if (due_.empty() || deadline < due_.begin()->first)
            interruptSleep_.request_stop();
        due_.emplace(deadline, std::move(action));
    }
    wake_.notify_all();
}

void TagDeadlines::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (due_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto next = due_.begin()->first;
        if (clock_.now() < next) {
            // A fresh stop source for each sleep means a stop requested for an earlier sleep
            // cannot end this one at once.
            interruptSleep_ = std::stop_source();
            const std::stop_token interrupted = interruptSleep_.get_token();
            lock.unlock();
            clock_.sleepUntil(next, interrupted);
            lock.lock();
            continue;
        }
        std::function<void()> action = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        // Actions run outside the lock so that they may schedule again.
        lock.unlock();
        action();
        lock.lock();
    }
}

} // namespace quillmark::LocalMediaTagger
