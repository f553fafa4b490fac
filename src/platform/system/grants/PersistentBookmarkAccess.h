#pragma once

#include <filesystem>
#include <memory>

namespace quillmark {

// Holds a resolved grant's file open for use for as long as its last holder
// keeps it (shared through std::shared_ptr). Its holder makes it right after
// resolving the grant. Linux has no per-file security scope to start (plain
// file permissions decide access), so `ownsSecurityScope` is false and
// letting it go ends nothing.
class PersistentBookmarkAccess {
  public:
    static std::shared_ptr<const PersistentBookmarkAccess> open(std::filesystem::path url);

    explicit PersistentBookmarkAccess(std::filesystem::path url) : url(std::move(url)) {}
    PersistentBookmarkAccess(const PersistentBookmarkAccess&) = delete;
    PersistentBookmarkAccess& operator=(const PersistentBookmarkAccess&) = delete;

    const std::filesystem::path url;
    const bool ownsSecurityScope = false;
};

inline std::shared_ptr<const PersistentBookmarkAccess>
PersistentBookmarkAccess::open(std::filesystem::path url) {
    return std::make_shared<const PersistentBookmarkAccess>(std::move(url));
}

} // namespace quillmark
