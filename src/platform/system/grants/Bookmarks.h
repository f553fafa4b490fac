#pragma once

// Saved access grants for the files and folders the user picks. The grant
// bytes are stored in the library and never looked into outside this code.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <vector>

namespace quillmark {

// The grant for an existing file or folder. Fails with the platform's
// FileAccessError (no such file, no permission); nothing is stored then.
std::vector<std::uint8_t> makeBookmark(const std::filesystem::path& url);

// The granted file's path. A file replaced at the same path makes the grant
// stale: with `allowStale` the path is returned anyway, else it fails with
// BookmarkError::stale. Nothing at the path fails with the platform's
// missing-file error (see isMissingFileError); other failures with the
// platform's error. Keeps no state; callable from any thread.
std::filesystem::path resolveBookmark(const std::vector<std::uint8_t>& bookmark, bool allowStale);

// True for the platform's error that says a file does not exist; false for
// every other error, BookmarkError included.
bool isMissingFileError(const std::exception& error);

} // namespace quillmark
