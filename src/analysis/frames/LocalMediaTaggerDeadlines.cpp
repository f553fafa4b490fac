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

TagDeadlines::TagDeadlines() : thread_([this] { run(); }) {}

TagDeadlines::~TagDeadlines() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TagDeadlines::after(double seconds, std::function<void()> action) {
    const double wait = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, longestWait);
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    {
        std::lock_guard guard(mutex_);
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
        if (Clock::now() < next) {
            wake_.wait_until(lock, next);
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
