#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillmark {

// The standardised folder at a trimmed path, when a folder is there. Never
// throws; changes nothing on disk.
std::optional<std::filesystem::path> existingDirectory(std::string_view path);

} // namespace quillmark
