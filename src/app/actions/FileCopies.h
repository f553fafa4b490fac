#pragma once

// Copies that place a file without ever losing the one they replace: the
// copy is written under a hidden name beside the destination and renamed
// over it, so a failed copy leaves the old file as it was.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

// Copies `source` to `destination`, replacing what is there only once the
// copy is complete. Throws FileOperationError naming the file.
void copyOver(const std::filesystem::path& source, const std::filesystem::path& destination);

// Copies `source` into `folder` under the first free form of `name` and
// returns the copy's path. Throws FileOperationError.
std::filesystem::path copyFile(const std::filesystem::path& source, std::string_view name,
                               const std::filesystem::path& folder);

// Copies `source` over `destination`, creating the destination's folders;
// nothing happens when both are the same file by standardised path. Throws
// FileOperationError.
void copyItemReplacing(const std::filesystem::path& source, const std::filesystem::path& destination);

// Appends `url` unless its standardised path is already in `seen` (and
// records it).
void appendUniqueFile(const std::filesystem::path& url, std::set<std::string>& seen,
                      std::vector<std::filesystem::path>& list);

} // namespace quillmark
