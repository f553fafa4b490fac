#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmark {

// A file or folder operation that failed. `what()` is a full sentence.
class FileOperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `contents` to a temporary file beside `destination` (or at
// `temporary` when given), flushes it to disk and renames it over the
// destination, so readers see either the old or the new file, never half of
// one. The temporary file is removed when anything fails.
void writeFileAtomically(const std::filesystem::path& destination, std::string_view contents,
                         const std::filesystem::path& temporary = {});

// Whole contents of a file; throws FileOperationError when it cannot be read.
std::string readFileContents(const std::filesystem::path& path);

// `stem.ext` when free, else `stem-2.ext`, `stem-3.ext`, … inside `folder`.
// `extension` is given without the dot and may be empty.
std::filesystem::path uniqueDestination(const std::filesystem::path& folder, std::string_view stem,
                                        std::string_view extension);

// Moves `from` to `to` without ever replacing something already at `to`.
// Returns false when `to` is taken; throws FileOperationError on other failures.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace quillmark
