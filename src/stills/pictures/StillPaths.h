#pragma once

// How still and clip paths are compared and where a still's full-resolution
// copy lives. Paths are trimmed of white space and line breaks and compared in
// standardised form (dot segments resolved), so a list built from paths holds
// each file once.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::StillPixels {

// The trimmed path made absolute with "." and ".." resolved (no links
// followed, no trailing separator); empty for a blank path.
std::string standardizedPath(std::string_view path);

// "Full/<file name>" beside the trimmed thumbnail path; none for a blank
// path or one without a file name (such as "/").
std::optional<std::filesystem::path> fullStillURL(std::string_view thumbnailPath);

// Adds one path (trimmed; blank is ignored) to a scan: its standardised form
// goes into `seen`, and the first time it is met it is appended to `files`
// when something exists there.
void collectExistingFile(std::string_view path, std::set<std::string>& seen,
                         std::vector<std::filesystem::path>& files);

// For each trimmed, non-empty path: its full-resolution copy, then the path
// itself, each collected as above.
std::vector<std::filesystem::path> existingFileURLs(const std::vector<std::string>& paths);

} // namespace quillmark::StillPixels
