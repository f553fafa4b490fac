/*
 * Seals and opens AES-256-GCM boxes laid out as nonce, ciphertext, then tag, using one shared
 * setup helper for the cipher context in both directions. Sealing draws the nonce first and writes
 * the ciphertext and tag straight into the same buffer. Opening reads the nonce from the front of
 * the box and the tag from its end. Library failures become CryptoError through throwCryptoError,
 * while a box that fails authentication yields no value.
 */
#include "platform/crypto/AesGcm.h"

#include <climits>

#include <openssl/err.h>

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/CryptoHandles.h"
#include "platform/crypto/RandomBytes.h"

namespace quillmark::crypto {

namespace {

constexpr const char* step = "the AES-256-GCM seal";

// A cipher context set up for one box under `key` and `nonce`.
CipherContext startCipher(std::span<const std::uint8_t> key, const std::uint8_t* nonce, bool encrypt) {
    // The key length is checked before the library sees the key, so a key of the wrong length
    // throws with code 0 rather than with a library reason.
    if (key.size() != aesGcmKeyLength)
        throw CryptoError("An AES-256-GCM key must be 32 bytes long.", 0);
    const Cipher cipher(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
    CipherContext context(EVP_CIPHER_CTX_new());
    // Fetching the cipher and creating the context can each return null, and both are checked
    // before use; `encrypt` picks the direction, with 1 to seal and 0 to open.
    if (!cipher || !context ||
        EVP_CipherInit_ex2(context.get(), cipher.get(), key.data(), nonce, encrypt ? 1 : 0, nullptr) != 1)
        throwCryptoError(step);
    return context;
}

// The library takes lengths as int, so any buffer longer than INT_MAX is refused before the
// narrowing cast.
bool fitsInt(std::size_t size) {
    return size <= static_cast<std::size_t>(INT_MAX);
}

} // namespace

std::vector<std::uint8_t> aesGcmSeal(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> plaintext) {
    if (!fitsInt(plaintext.size()))
        throw CryptoError("The data is too large for one AES-256-GCM box.", 0);
    // The nonce becomes the first 12 bytes of the box, so it is drawn before the cipher starts and
    // is passed in as its IV.
    std::vector<std::uint8_t> box = randomBytes(aesGcmNonceLength);
    const CipherContext context = startCipher(key, box.data(), true);
    // Growing the vector can move its storage, so `out` is taken only after this resize. For 5
    // bytes of plaintext the box is 12 + 5 + 16 = 33 bytes.
    box.resize(aesGcmNonceLength + plaintext.size() + aesGcmTagLength);
    std::uint8_t* out = box.data() + aesGcmNonceLength;
    int written = 0;
    int finalWritten = 0;
    // GCM outputs exactly as many bytes as it takes in, so any other count throws. The tag is read
    // only after Final and is written right after the ciphertext.
    if (EVP_EncryptUpdate(context.get(), out, &written, plaintext.data(),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1 ||
        static_cast<std::size_t>(written + finalWritten) != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(aesGcmTagLength),
                            out + plaintext.size()) != 1)
        throwCryptoError(step);
    return box;
}

std::optional<std::vector<std::uint8_t>> aesGcmOpen(std::span<const std::uint8_t> key,
                                                    std::span<const std::uint8_t> sealed) {
    // A box shorter than 28 bytes cannot hold both a nonce and a tag, so it is treated as
    // unauthentic rather than as a library error.
    if (sealed.size() < aesGcmNonceLength + aesGcmTagLength || !fitsInt(sealed.size()))
        return std::nullopt;
    const CipherContext context = startCipher(key, sealed.data(), false);
    const auto ciphertext =
        sealed.subspan(aesGcmNonceLength, sealed.size() - aesGcmNonceLength - aesGcmTagLength);
    // The library takes the expected tag through a non-const pointer but only reads it.
    auto* tag = const_cast<std::uint8_t*>(sealed.data() + sealed.size() - aesGcmTagLength);
    std::vector<std::uint8_t> plaintext(ciphertext.size());
    int written = 0;
    // The expected tag must be set before Final, because Final is where GCM checks it.
    if (EVP_DecryptUpdate(context.get(), plaintext.data(), &written, ciphertext.data(),
                          static_cast<int>(ciphertext.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(aesGcmTagLength), tag) != 1)
        throwCryptoError(step);
    int finalWritten = 0;
    // A failed Final means the tag did not match. The error queue is cleared so that a later
    // throwCryptoError does not report this stale entry.
    if (EVP_DecryptFinal_ex(context.get(), plaintext.data() + written, &finalWritten) != 1) {
        ERR_clear_error();
        return std::nullopt; // the tag does not authenticate the box
    }
    plaintext.resize(static_cast<std::size_t>(written + finalWritten));
    return plaintext;
}

} // namespace quillmark::crypto
