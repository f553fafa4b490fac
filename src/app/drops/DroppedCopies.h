#pragma once

// Copies of dropped items that are not files on disk (bytes a dragging
// program offers), kept in "Quillmark/Drops" inside the user's cache folder.
// Project grants point at these copies, so a copy never replaces another one:
// a taken name gets "-2", "-3", … Nothing removes them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quillmark {

// "Quillmark/Drops" inside the user's cache folder.
std::filesystem::path droppedCopiesFolder();

// Writes the bytes into the drops folder under `fileName` (made safe for a
// path), or its first free "-2", "-3" form; the copy's path, none when the
// folder or the file cannot be written.
std::optional<std::filesystem::path> copyDroppedData(const std::vector<std::uint8_t>& bytes,
                                                     std::string_view fileName);

} // namespace quillmark
