#pragma once

// Reading and copying pack pictures as regular files only: a link, FIFO or
// device put in place of a picture is refused, never followed or waited on.

#include <filesystem>
#include <string>

namespace quillmark::ShareComposer {

// The whole file; throws std::filesystem::filesystem_error when it cannot be
// read or is not a regular file.
std::string readRegularFile(const std::filesystem::path& path);

// A byte-for-byte copy at `to`, which must not exist yet; throws
// std::filesystem::filesystem_error.
void copyRegularFile(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace quillmark::ShareComposer
