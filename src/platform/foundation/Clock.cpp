#include "platform/foundation/Clock.h"

#include <condition_variable>
#include <mutex>

namespace quillmark {

Clock::TimePoint SystemClock::now() const {
    return std::chrono::steady_clock::now();
}

bool SystemClock::sleepUntil(TimePoint deadline, std::stop_token stop) const {
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    std::unique_lock lock(mutex);
    // Nothing notifies this variable: only the deadline or the stop request end the wait.
    wakeUp.wait_until(lock, stop, deadline, [] { return false; });
    return !stop.stop_requested();
}

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

} // namespace quillmark
