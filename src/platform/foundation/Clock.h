#pragma once

#include <chrono>
#include <stop_token>

namespace quillmark {

// The clock that decides time limits (debounces, deadlines, progress watches).
// Code that waits for a limit takes a Clock, so tests can drive time by hand
// instead of sleeping for the real limit.
class Clock {
  public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    virtual TimePoint now() const = 0;

    // Blocks until `deadline` has come on this clock. Returns false when
    // `stop` was requested first.
    virtual bool sleepUntil(TimePoint deadline, std::stop_token stop) const = 0;

    bool sleepFor(Duration duration, std::stop_token stop) const {
        return sleepUntil(now() + duration, stop);
    }
};

// The machine's monotonic clock.
class SystemClock final : public Clock {
  public:
    TimePoint now() const override;
    bool sleepUntil(TimePoint deadline, std::stop_token stop) const override;
};

// The one system clock of the process.
const Clock& systemClock();

} // namespace quillmark
