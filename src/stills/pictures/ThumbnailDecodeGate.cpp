#include "stills/pictures/ThumbnailDecodeGate.h"

#include <algorithm>

namespace quillmark {

ThumbnailDecodeGate& ThumbnailDecodeGate::shared() {
    static ThumbnailDecodeGate gate;
    return gate;
}

bool ThumbnailDecodeGate::acquire(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (stop.stop_requested())
        return false;
    if (active_ < limit_) {
        ++active_;
        return true;
    }
    const std::uint64_t ticket = nextTicket_++;
    waiters_.push_back(ticket);
    auto isGranted = [&] { return std::find(granted_.begin(), granted_.end(), ticket) != granted_.end(); };
    changed_.wait(lock, stop, isGranted);
    if (isGranted()) {
        granted_.erase(std::find(granted_.begin(), granted_.end(), ticket));
        return true;
    }
    // Stopped before a slot reached this caller: leave the queue unchanged
    // but for this caller.
    waiters_.erase(std::find(waiters_.begin(), waiters_.end(), ticket));
    return false;
}

void ThumbnailDecodeGate::release() {
    {
        std::lock_guard guard(mutex_);
        if (waiters_.empty()) {
            active_ = std::max(active_ - 1, 0);
            return;
        }
        // The slot passes to the longest waiter; the count of held slots
        // stays as it is.
        granted_.push_back(waiters_.front());
        waiters_.pop_front();
    }
    changed_.notify_all();
}

int ThumbnailDecodeGate::active() const {
    std::lock_guard guard(mutex_);
    return active_;
}

int ThumbnailDecodeGate::waiting() const {
    std::lock_guard guard(mutex_);
    return static_cast<int>(waiters_.size());
}

} // namespace quillmark
