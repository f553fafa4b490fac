/*
 * Keeps covers in a map keyed by project, poster and size, using a use counter as the
 * least-recently-used clock. A second map points each project at its newest stored key.
 */
#include "ui/shell/CoverStore.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quillmark {

// A capacity of zero is raised to one, so the entry just stored is never the one evicted.
CoverStore::CoverStore(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

std::optional<QImage> CoverStore::cover(const CoverKey& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    found->second.lastUse = ++uses_;
    return found->second.cover;
}

std::optional<QImage> CoverStore::latest(const Uuid& projectID) {
    const auto newest = newest_.find(projectID);
    if (newest == newest_.end())
        return std::nullopt;
    return cover(newest->second);
}

void CoverStore::store(const CoverKey& key, QImage cover) {
    entries_[key] = Entry{std::move(cover), ++uses_};
    newest_[key.projectID] = key;
    while (entries_.size() > capacity_) {
        const auto oldest =
            std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
        // The newest link is dropped only when it points at the evicted key, so latest never names
        // a missing entry.
        const auto newest = newest_.find(oldest->first.projectID);
        if (newest != newest_.end() && newest->second == oldest->first)
            newest_.erase(newest);
        entries_.erase(oldest);
    }
}

void CoverStore::forget(const Uuid& projectID) {
    std::erase_if(entries_, [&](const auto& entry) { return entry.first.projectID == projectID; });
    newest_.erase(projectID);
}

} // namespace quillmark
