#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

// Standard alphabet with "=" padding.
std::string base64Encode(std::span<const std::uint8_t> bytes);

// Strict: any character outside the alphabet, or wrong padding, gives none.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

} // namespace quillmark
