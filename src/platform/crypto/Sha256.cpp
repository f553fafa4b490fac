/*
 * Hashes bytes with SHA-256 through a digest context, in one init, update and final sequence.
 */
#include "platform/crypto/Sha256.h"

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/CryptoHandles.h"

namespace quillmark::crypto {

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
    const DigestContext context(EVP_MD_CTX_new());
    Sha256Digest digest{};
    unsigned int length = 0;
    // The written length is also checked against 32, so a short digest throws rather than
    // returning trailing zeros.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size())
        throwCryptoError("SHA-256");
    return digest;
}

Sha256Digest sha256(std::string_view bytes) {
    // The text overload hashes the string's bytes as they stand, without a terminator.
    return sha256(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace quillmark::crypto
