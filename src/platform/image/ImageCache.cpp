/*
 * entries_ maps keys to pictures and costs, and each entry holds an iterator into uses_, the key
 * list from least to most recently used. A look-up can therefore move its key to the end, and
 * eviction can take the front, both without searching. Every public method holds mutex_ for its
 * whole body.
 */
#include "platform/image/ImageCache.h"

namespace quillmark::image {

ImageCache::ImageCache(std::size_t countLimit, std::size_t totalCostLimit)
    : countLimit_(countLimit), totalCostLimit_(totalCostLimit) {}

std::optional<QImage> ImageCache::object(const std::string& key) {
    std::lock_guard guard(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    // splice moves the list node itself, so the iterator stored in the entry stays valid.
    uses_.splice(uses_.end(), uses_, found->second.use);
    return found->second.picture;
}

void ImageCache::insert(const std::string& key, const QImage& picture, std::size_t cost) {
    std::lock_guard guard(mutex_);
    // An old entry of the same key is dropped first so its cost is not counted twice.
    if (auto found = entries_.find(key); found != entries_.end()) {
        totalCost_ -= found->second.cost;
        uses_.erase(found->second.use);
        entries_.erase(found);
    }
    uses_.push_back(key);
    entries_.emplace(key, Entry{picture, cost, std::prev(uses_.end())});
    totalCost_ += cost;
    evictLocked();
}

void ImageCache::remove(const std::string& key) {
    std::lock_guard guard(mutex_);
    if (auto found = entries_.find(key); found != entries_.end()) {
        totalCost_ -= found->second.cost;
        uses_.erase(found->second.use);
        entries_.erase(found);
    }
}

void ImageCache::clear() {
    std::lock_guard guard(mutex_);
    entries_.clear();
    uses_.clear();
    totalCost_ = 0;
}

std::size_t ImageCache::count() const {
    std::lock_guard guard(mutex_);
    return entries_.size();
}

std::size_t ImageCache::totalCost() const {
    std::lock_guard guard(mutex_);
    return totalCost_;
}

void ImageCache::evictLocked() {
    // Example: with a cost limit of 100, storing costs 60 then 50 gives a total of 110, which
    // evicts the 60 entry. An entry costing more than the limit ends up evicting every entry,
    // itself last.
    while (!uses_.empty() && (entries_.size() > countLimit_ || totalCost_ > totalCostLimit_)) {
        const auto found = entries_.find(uses_.front());
        totalCost_ -= found->second.cost;
        entries_.erase(found);
        uses_.pop_front();
    }
}

} // namespace quillmark::image
