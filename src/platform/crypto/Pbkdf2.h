#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillmark::crypto {

// PBKDF2 with HMAC-SHA256 (RFC 8018): `length` bytes of key from the
// password bytes, the salt and the iteration count. Throws CryptoError when
// the library refuses (an iteration count of 0, for instance).
std::vector<std::uint8_t> pbkdf2Sha256(std::span<const std::uint8_t> password,
                                       std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                       std::size_t length);

} // namespace quillmark::crypto
