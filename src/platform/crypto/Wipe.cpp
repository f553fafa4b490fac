/*
 * Overwrites a buffer through the library's cleanse call.
 */
#include "platform/crypto/Wipe.h"

#include <openssl/crypto.h>

namespace quillmark::crypto {

void wipe(std::span<std::uint8_t> bytes) {
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

} // namespace quillmark::crypto
