#pragma once

// The one rule for where a project's cached files live: the project's own
// cache folder grant, else the application's, else Quillmark's default cache
// folder. A grant that does not resolve is passed over for the next.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quillmark {

// How the chosen folder is used.
enum class CacheGrantUse {
    // To work in: stale grants are refused and the folder's access is opened
    // (and let go at once) before it is used by path.
    work,
    // To look for files already there: stale grants are accepted and no
    // access is opened.
    lookUp,
};

// The cache folder for these grants. Creates nothing.
std::filesystem::path cacheLocation(const std::optional<std::vector<std::uint8_t>>& projectGrant,
                                    const std::optional<std::vector<std::uint8_t>>& libraryGrant,
                                    CacheGrantUse use);

} // namespace quillmark
