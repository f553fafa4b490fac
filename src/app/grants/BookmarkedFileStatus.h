#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {

struct BookmarkedFileStatus {
    std::optional<std::string> path;      // the resolved file's path
    bool exists = false;                  // a regular file (not a folder) is at `path`
    std::optional<std::string> errorText; // a resolution failure other than a missing file

    bool operator==(const BookmarkedFileStatus&) const = default;
};

// Where a granted file is and whether it is still there. A stale grant still
// gives its path. Never fails.
BookmarkedFileStatus bookmarkedFileStatus(const std::optional<std::vector<std::uint8_t>>& bookmark);

} // namespace quillmark
