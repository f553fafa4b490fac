/*
 * Creates grant bytes from a path and resolves them back. makeGrant canonicalises the path, stats
 * it, and encodes the canonical path with its device and inode. resolveGrant decodes the bytes and
 * stats the path again to see whether the item there still has the recorded identity. Failures are
 * thrown as FileAccessError, and ENOTDIR is reported as "no such file" on both paths, so a folder
 * on the way that became a file reads as the item being gone.
 */
#include "platform/system/grants/Grants.h"

#include <cerrno>

#include <sys/stat.h>

#include "platform/system/grants/FileAccessError.h"
#include "platform/system/grants/GrantData.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// The identity of what is at `path` now (following links).
FileIdentity identityAt(const fs::path& path) {
    struct stat status {};
    // stat follows links, so the identity is that of the link's target.
    if (::stat(path.c_str(), &status) != 0) {
        int error = errno;
        // A folder on the way that became a plain file also means the item is gone.
        if (error == ENOTDIR)
            error = ENOENT;
        throw FileAccessError(std::error_code(error, std::generic_category()), path);
    }
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

} // namespace

std::vector<std::uint8_t> makeGrant(const fs::path& path) {
    // Checked before fs::canonical, so an empty path is reported as "no such file".
    if (path.empty())
        throw FileAccessError(std::make_error_code(std::errc::no_such_file_or_directory), path);
    std::error_code error;
    // fs::canonical fails for a path that does not exist, so makeGrant throws instead of encoding
    // a missing item.
    fs::path canonical = fs::canonical(path, error);
    if (error) {
        if (error == std::errc::not_a_directory)
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        throw FileAccessError(error, path);
    }
    return encodeGrant(GrantData{canonical.string(), identityAt(canonical)});
}

ResolvedGrant resolveGrant(std::span<const std::uint8_t> grant) {
    const std::optional<GrantData> data = decodeGrant(grant);
    if (!data)
        throw FileAccessError::unreadableGrant();
    const fs::path path(data->path);
    // Missing items do not count as stale: identityAt throws when nothing is at the path, and
    // isStale is true only when stat succeeds with a different device or inode.
    return ResolvedGrant{path, identityAt(path) != data->identity};
}

} // namespace quillmark
