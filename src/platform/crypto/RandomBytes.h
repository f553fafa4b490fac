#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillmark::crypto {

// `count` bytes from the library's cryptographically secure generator;
// throws CryptoError when it cannot be seeded.
std::vector<std::uint8_t> randomBytes(std::size_t count);

} // namespace quillmark::crypto
