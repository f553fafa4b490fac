/*
 * Derives a key with PBKDF2-HMAC-SHA256 through the library's generic KDF interface. The digest,
 * password, salt and iteration count are passed as one parameter list to a single derive call.
 */
#include "platform/crypto/Pbkdf2.h"

#include <array>

#include <openssl/core_names.h>
#include <openssl/params.h>

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/CryptoHandles.h"

namespace quillmark::crypto {

std::vector<std::uint8_t> pbkdf2Sha256(std::span<const std::uint8_t> password,
                                       std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                       std::size_t length) {
    const Kdf kdf(EVP_KDF_fetch(nullptr, "PBKDF2", nullptr));
    // A failed fetch leaves `kdf` null, so no context is created, and the single check below
    // covers both failures.
    const KdfContext context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!context)
        throwCryptoError("PBKDF2");

    // The library only reads these buffers; its parameter type is not const.
    char digest[] = "SHA256";
    auto* passwordBytes = const_cast<std::uint8_t*>(password.data());
    auto* saltBytes = const_cast<std::uint8_t*>(salt.data());
    // The iteration parameter is 64 bits wide, so the 32-bit count is widened into a local whose
    // address stays valid through the derive call.
    std::uint64_t rounds = iterations;
    const std::array params{
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, passwordBytes, password.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltBytes, salt.size()),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_ITER, &rounds),
        OSSL_PARAM_construct_end(),
    };
    std::vector<std::uint8_t> key(length);
    if (EVP_KDF_derive(context.get(), key.data(), key.size(), params.data()) != 1)
        throwCryptoError("PBKDF2");
    return key;
}

} // namespace quillmark::crypto
