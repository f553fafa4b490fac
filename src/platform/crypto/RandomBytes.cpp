/*
 * Fills a buffer of the requested size from the library's secure generator.
 */
#include "platform/crypto/RandomBytes.h"

#include <climits>

#include <openssl/rand.h>

#include "platform/crypto/CryptoError.h"

namespace quillmark::crypto {

std::vector<std::uint8_t> randomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // The count is checked before the int cast, so a count above INT_MAX throws instead of
    // wrapping.
    if (count > INT_MAX || RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throwCryptoError("random bytes");
    return bytes;
}

} // namespace quillmark::crypto
