#pragma once

// An in-memory picture cache bounded by a count and a total cost, safe from
// any thread. When a store passes either bound, the entries used longest ago
// are evicted until both hold again. Look-ups and stores are not atomic with
// each other: two loaders of one key may both decode, and the later store
// wins.

#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <QImage>

namespace quillmark::image {

class ImageCache {
  public:
    ImageCache(std::size_t countLimit, std::size_t totalCostLimit);

    // The picture stored under the key (and marks it as just used).
    std::optional<QImage> object(const std::string& key);
    // Stores the picture under the key with its cost, replacing an entry of
    // the same key, then evicts as needed.
    void insert(const std::string& key, const QImage& picture, std::size_t cost);
    void remove(const std::string& key);
    void clear();

    std::size_t count() const;
    std::size_t totalCost() const;

  private:
    struct Entry {
        QImage picture;
        std::size_t cost = 0;
        std::list<std::string>::iterator use;
    };
    void evictLocked();

    const std::size_t countLimit_;
    const std::size_t totalCostLimit_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::list<std::string> uses_; // most recently used last
    std::size_t totalCost_ = 0;
};

} // namespace quillmark::image
