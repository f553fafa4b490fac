#pragma once

// The key of one state of one file: the first 24 lower-case hexadecimal
// characters of the SHA-256 of its standardized path, size and modification
// time. Any change of size or time, or a move, gives a new key.

#include <filesystem>
#include <optional>
#include <string>

namespace quillmark::MasterOpen {

// Throws std::filesystem::filesystem_error when the file's attributes cannot be read.
std::string cacheKey(const std::filesystem::path& url);

// The text that is hashed: "path|size|seconds", the seconds since 1970 in the
// shortest text that reads back as the same number, never with an exponent and
// always with a decimal point.
std::string cacheKeyText(const std::filesystem::path& standardizedPath, std::uintmax_t size, double seconds);

// Seconds since 1970 of a modification time: the whole seconds as a double plus
// the nanoseconds within that second divided by 1e9. Converting the whole count
// of nanoseconds at once would round it to 53 bits first.
double secondsSince1970(std::filesystem::file_time_type time);

// "<cache>/Proxies/<key>-audio.mp4" for the file at `path` (trimmed); none
// when the path is empty or its key cannot be computed.
std::optional<std::filesystem::path> audioProxyURL(const std::string& path,
                                                   const std::filesystem::path& cacheFolder);

} // namespace quillmark::MasterOpen
