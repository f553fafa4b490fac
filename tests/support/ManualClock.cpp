/*
 * Implements a clock that only moves when a test calls advance. One mutex guards the time, the
 * list of live sleepers, the count of sleeps begun and the multiset of deadlines. Every change
 * notifies the one condition variable, so sleepers and the waiting helpers re-check together. A
 * sleeper is listed only while it waits, which is what waitForSleepers and nextDeadline observe.
 */
#include "support/ManualClock.h"

#include <algorithm>

namespace quillmark::test {

Clock::TimePoint ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

bool ManualClock::sleepUntil(TimePoint deadline, std::stop_token stop) const {
    std::unique_lock lock(mutex_);
    // Registering before the wait, under the same lock, means a test that sees this sleeper can
    // advance time without a lost wake-up.
    const auto sleeper = sleepers_.insert(sleepers_.end(), stop);
    ++sleepsBegun_;
    const auto entry = deadlines_.insert(deadline);
    changed_.notify_all();
    // The stop-aware wait of condition_variable_any also wakes on a stop request; it then returns
    // false if the deadline was not reached.
    const bool reached = changed_.wait(lock, stop, [&] { return now_ >= deadline; });
    deadlines_.erase(entry);
    sleepers_.erase(sleeper);
    // Wakes waitForSleepers callers so they see this sleeper gone.
    changed_.notify_all();
    return reached;
}

void ManualClock::advance(Duration duration) {
    std::lock_guard lock(mutex_);
    now_ += duration;
    changed_.notify_all();
}

bool ManualClock::waitForSleepers(int count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // A sleeper asked to stop is on its way out: it is not counted.
    return changed_.wait_for(lock, limit, [&] {
        // Each sleeper is listed with its stop token, so counting runs under the lock every time
        // the condition variable wakes.
        return std::count_if(sleepers_.begin(), sleepers_.end(),
                             [](const std::stop_token& token) { return !token.stop_requested(); }) >= count;
    });
}

bool ManualClock::waitForSleepsBegun(int count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return sleepsBegun_ >= count; });
}

std::optional<Clock::TimePoint> ManualClock::nextDeadline() const {
    std::lock_guard lock(mutex_);
    if (deadlines_.empty())
        return std::nullopt;
    return *deadlines_.begin();
}

} // namespace quillmark::test
