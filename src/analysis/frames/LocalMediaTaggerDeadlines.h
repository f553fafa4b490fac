#pragma once

// One timer thread that runs short actions at their deadlines, so that a tag
// search's time-out costs a queue entry, not a sleeping thread of its own.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace quillmark::LocalMediaTagger {

class TagDeadlines {
  public:
    static TagDeadlines& shared();

    TagDeadlines();
    ~TagDeadlines();
    TagDeadlines(const TagDeadlines&) = delete;
    TagDeadlines& operator=(const TagDeadlines&) = delete;

    // Runs `action` on the timer thread once `seconds` have passed (bounded to
    // a few months, so any finite or infinite wait is accepted).
    void after(double seconds, std::function<void()> action);

  private:
    void run();

    using Clock = std::chrono::steady_clock;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> due_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace quillmark::LocalMediaTagger
