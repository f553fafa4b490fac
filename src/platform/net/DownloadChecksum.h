#pragma once

// The SHA-256 checksum a download is pinned to, as lower-case hexadecimal.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmark::net {

// The checksum of the whole file; throws NetworkError when it cannot be read.
std::string sha256HexOfFile(const std::filesystem::path& file);

// True for 64 hexadecimal digits (either case), surrounding blanks allowed.
bool isSha256Hex(std::string_view text);

// True when the file's checksum equals `expected` (either case, surrounding
// blanks allowed).
bool matchesSha256(const std::filesystem::path& file, std::string_view expected);

} // namespace quillmark::net
