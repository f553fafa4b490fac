#pragma once

// A bounded first-in first-out hand-over between the composer's decoding
// thread and its encoding thread. The giver waits while it is full, the
// taker while it is empty; either side can end it.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace quillmark::SocialComposer {

template <class Item> class ComposerQueue {
  public:
    explicit ComposerQueue(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    // Waits for room; false when the queue was closed, so the item is not taken.
    bool push(Item item) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return closed_ || items_.size() < capacity_; });
        if (closed_)
            return false;
        items_.push_back(std::move(item));
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    // The oldest item, waiting for one; none once the giver has finished and
    // everything was taken, or at once when the queue was closed.
    std::optional<Item> pop() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return closed_ || finished_ || !items_.empty(); });
        if (closed_ || items_.empty())
            return std::nullopt;
        std::optional<Item> item(std::move(items_.front()));
        items_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return item;
    }

    // No more items will come; those given are still taken.
    void finish() {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
    }

    // Ends the hand-over for both sides: items not taken are dropped.
    void close() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
            items_.clear();
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    std::size_t capacity_;
    bool finished_ = false;
    bool closed_ = false;
};

} // namespace quillmark::SocialComposer
