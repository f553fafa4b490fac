#pragma once

// One timer thread that runs short actions at their deadlines, so that a tag
// search's time-out costs a queue entry, not a sleeping thread of its own.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/foundation/Clock.h"

namespace quillmark::LocalMediaTagger {

class TagDeadlines {
  public:
    static TagDeadlines& shared();

    // Deadlines on `clock`, which must outlive this object.
    explicit TagDeadlines(const Clock& clock = systemClock());
    ~TagDeadlines();
    TagDeadlines(const TagDeadlines&) = delete;
    TagDeadlines& operator=(const TagDeadlines&) = delete;

    // Runs `action` on the timer thread once `seconds` have passed (bounded to
    // a few months, so any finite or infinite wait is accepted).
    void after(double seconds, std::function<void()> action);

  private:
    void run();

    const Clock& clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::TimePoint, std::function<void()>> due_;
    // Ends the timer thread's sleep on the clock when an earlier deadline
    // comes in or the timer stops.
    std::stop_source interruptSleep_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace quillmark::LocalMediaTagger
