/*
 * Deleters that let std::unique_ptr own each OpenSSL handle type, so each handle is freed by its
 * matching free function on every way out of a helper, including when throwCryptoError throws. The
 * aliases below pair each handle with its deleter. unique_ptr never passes a null handle to the
 * deleter.
 */
#pragma once

// Every OpenSSL handle the cipher helpers use, each owned once with its own
// free function.

#include <memory>

#include <openssl/evp.h>
#include <openssl/kdf.h>

namespace quillmark::crypto {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct KdfFree {
    void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
};
struct KdfContextFree {
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;
using Cipher = std::unique_ptr<EVP_CIPHER, CipherFree>;
using Kdf = std::unique_ptr<EVP_KDF, KdfFree>;
using KdfContext = std::unique_ptr<EVP_KDF_CTX, KdfContextFree>;

} // namespace quillmark::crypto
