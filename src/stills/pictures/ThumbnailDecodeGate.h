#pragma once

// Lets at most a few thumbnail decodes run at once across the process and
// serves waiters strictly in arrival order: a released slot passes directly
// to the longest-waiting caller.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>

namespace quillmark {

class ThumbnailDecodeGate {
  public:
    explicit ThumbnailDecodeGate(int limit = 4) : limit_(limit) {}

    // The one gate of the process.
    static ThumbnailDecodeGate& shared();

    // Waits for a slot; true when the caller holds one. False when `stop` was
    // requested first: the gate is then as the caller found it.
    bool acquire(std::stop_token stop);
    // Gives a slot back: to the first waiter when there is one, else the
    // count of held slots drops (never below 0).
    void release();

    int active() const;
    int waiting() const;

  private:
    const int limit_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    int active_ = 0;
    std::uint64_t nextTicket_ = 0;
    std::deque<std::uint64_t> waiters_; // tickets in arrival order
    std::deque<std::uint64_t> granted_; // tickets given a slot, not yet taken
};

} // namespace quillmark
