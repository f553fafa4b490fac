#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <set>

#include "platform/foundation/Clock.h"

namespace quillmark::test {

// A clock whose time moves only when a test advances it. Sleepers wake as
// soon as an advance takes the time past their deadline.
class ManualClock final : public Clock {
  public:
    TimePoint now() const override;
    bool sleepUntil(TimePoint deadline, std::stop_token stop) const override;

    void advance(Duration duration);

    // Blocks (for real, up to `limit`) until `count` callers sleep on this
    // clock and were not asked to stop, so a test advances time only once
    // the sleeper is waiting.
    bool waitForSleepers(int count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    // Blocks (for real, up to `limit`) until `count` sleeps have begun since
    // the clock was made, so a test knows that a loop came round again after
    // an advance.
    bool waitForSleepsBegun(int count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    // The earliest deadline a sleeper waits for, if any sleeps.
    std::optional<TimePoint> nextDeadline() const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    TimePoint now_{std::chrono::hours(1)};
    mutable std::list<std::stop_token> sleepers_;
    mutable int sleepsBegun_ = 0;
    mutable std::multiset<TimePoint> deadlines_;
};

} // namespace quillmark::test
