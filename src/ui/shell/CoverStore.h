#pragma once

// The sidebar's own store of finished covers, apart from the shared
// thumbnail cache (which keeps only 100 pictures for every view). A cover is
// filed under the project it was made for, the poster file it was made from
// and its size in device pixels, so a row can never be handed a picture
// made for another project. Main thread only.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <QImage>

#include "platform/foundation/Uuid.h"

namespace quillmark {

struct CoverKey {
    Uuid projectID;
    std::string posterPath;
    int sidePixels = 0;

    auto operator<=>(const CoverKey&) const = default;
};

class CoverStore {
  public:
    explicit CoverStore(std::size_t capacity = 512);

    // The cover filed under the key: a picture, or a null picture when the
    // poster gave none; nothing when it was never stored (or was dropped).
    std::optional<QImage> cover(const CoverKey& key);
    // The newest cover stored for the project under any poster, so a row
    // keeps its picture while the cover of a new poster is made.
    std::optional<QImage> latest(const Uuid& projectID);

    // Files the cover, dropping the least recently used beyond the capacity.
    void store(const CoverKey& key, QImage cover);
    // Drops every cover of the project.
    void forget(const Uuid& projectID);

    std::size_t size() const { return entries_.size(); }
    std::size_t capacity() const { return capacity_; }

  private:
    struct Entry {
        QImage cover;
        std::uint64_t lastUse = 0;
    };

    std::size_t capacity_;
    std::uint64_t uses_ = 0;
    std::map<CoverKey, Entry> entries_;
    std::map<Uuid, CoverKey> newest_;
};

} // namespace quillmark
