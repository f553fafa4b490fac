#pragma once

// Files and outside tools for the ingest tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmark::test {

// Writes bytes to a file, creating its folder; returns the path.
std::filesystem::path writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A file of `size` bytes whose start is `head` and whose rest is a hole, so that
// huge files cost no disk space.
std::filesystem::path writeSparse(const std::filesystem::path& path, const std::vector<std::uint8_t>& head,
                                  std::uint64_t size);

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

// Whether a program is on the search path.
bool toolAvailable(const std::string& program);

struct ToolRun {
    int exitCode = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs a program with an argument vector (no shell) and waits up to a minute.
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments);

} // namespace quillmark::test
