#pragma once

#include <atomic>

namespace quillmark {

// Lets exactly one of several racing callbacks (a result, a time-out, a
// cancellation) go on; every later claim is refused. Safe from any thread.
class ResumeOnce {
  public:
    // True for the first caller only.
    bool claim() noexcept { return !claimed_.exchange(true, std::memory_order_acq_rel); }

    bool isClaimed() const noexcept { return claimed_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> claimed_{false};
};

} // namespace quillmark
