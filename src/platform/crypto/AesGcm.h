#pragma once

// AES-256-GCM in the layout Web Crypto reads: a random 12-byte nonce, then
// the ciphertext with the 16-byte tag appended.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillmark::crypto {

inline constexpr std::size_t aesGcmKeyLength = 32;
inline constexpr std::size_t aesGcmNonceLength = 12;
inline constexpr std::size_t aesGcmTagLength = 16;

// Seals `plaintext` under a 32-byte key with a fresh random nonce. Throws
// CryptoError when the library refuses (a key of another length included).
std::vector<std::uint8_t> aesGcmSeal(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> plaintext);

// The plaintext of a sealed box; none when the box is too short or its tag
// does not authenticate it under `key`. Throws CryptoError when the library
// cannot set up the cipher.
std::optional<std::vector<std::uint8_t>> aesGcmOpen(std::span<const std::uint8_t> key,
                                                    std::span<const std::uint8_t> sealed);

} // namespace quillmark::crypto
