#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillmark {

// Text of stored bytes read as UTF-8: each broken sequence (its longest valid
// start) becomes U+FFFD, zero bytes are kept.
std::string lossyUtf8(std::span<const std::uint8_t> bytes);

} // namespace quillmark
