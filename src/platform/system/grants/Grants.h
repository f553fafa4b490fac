#pragma once

// Making and resolving access grants: the stand-in for the platform's saved
// file permissions. A grant follows its file by path and recognises it by
// identity, so a file replaced at the same path is told apart from the one
// the user picked.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quillmark {

// The grant of an existing file or folder. Throws FileAccessError (for
// example "no such file") when it cannot be reached.
std::vector<std::uint8_t> makeGrant(const std::filesystem::path& path);

struct ResolvedGrant {
    std::filesystem::path path;
    // Something exists at the path, but not the item that was granted.
    bool isStale = false;

    bool operator==(const ResolvedGrant&) const = default;
};

// The granted path, and whether the grant is stale. Throws FileAccessError:
// "no such file" when nothing is at the path any more, the system's error
// when the path cannot be examined, an unreadable-grant error for bytes that
// are not a grant.
ResolvedGrant resolveGrant(std::span<const std::uint8_t> grant);

} // namespace quillmark
