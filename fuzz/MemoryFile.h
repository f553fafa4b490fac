#pragma once

// The fuzz input as a file the readers can open by path, kept in memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quillmark::fuzz {

// Replaces the file's contents with the bytes and returns a path to it.
std::filesystem::path memoryFile(const std::uint8_t* data, std::size_t size);

} // namespace quillmark::fuzz
