#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillmark::ShareComposer {

// The recorded Share folder when it is still a folder, else the "Share"
// folder inside the pack when there is one, else none.
std::optional<std::filesystem::path> shareFolderURL(std::string_view sharePath, std::string_view packPath);

} // namespace quillmark::ShareComposer
