#pragma once

// Bytes that arrive from outside (the keyring, a web answer) read as text only
// when they are valid UTF-8.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quillmark {

// The bytes as text, or none when they are not valid UTF-8.
std::optional<std::string> utf8TextOf(std::span<const std::uint8_t> bytes);

} // namespace quillmark
