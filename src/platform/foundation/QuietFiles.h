#pragma once

// File checks and clean-ups whose failure changes nothing for the caller:
// an unreadable path counts as missing, and a file that cannot be removed
// is left where it is.

#include <filesystem>

namespace quillmark {

// True when something exists at the path; false when it does not or cannot
// be looked at.
bool existsQuietly(const std::filesystem::path& path);

// Removes the file (or empty folder) at the path; any error is ignored.
void removeQuietly(const std::filesystem::path& path);

} // namespace quillmark
