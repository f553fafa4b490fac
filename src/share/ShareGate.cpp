/*
 * Derives one AES-GCM key per gate from the prefixed, trimmed passcode and a salt with
 * PBKDF2-SHA256, then seals and opens byte boxes under it. fresh draws a new random salt, while
 * the constructor takes a stored salt and count, so the same passcode, salt and count rebuild the
 * same key. Every cipher call goes through cipherStep, and key_ is wiped on destruction and before
 * a move assignment replaces it.
 */
#include "share/ShareGate.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/crypto/AesGcm.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/Pbkdf2.h"
#include "platform/crypto/RandomBytes.h"
#include "platform/crypto/Wipe.h"
#include "platform/foundation/Text.h"
#include "share/ShareComposerError.h"
#include "share/SharePasscode.h"

namespace quillmark {

namespace {

// Runs a cipher step; a library failure becomes the writer's own refusal,
// with the library's reason kept as its cause for the failure log.
template <class Step> auto cipherStep(Step&& step) {
    // Only CryptoError is translated; any other exception leaves unchanged.
    try {
        return step();
    } catch (const crypto::CryptoError&) {
        // The thrown error also carries the caught CryptoError as a nested exception, which
        // std::rethrow_if_nested can recover.
        std::throw_with_nested(ShareComposerError::cannotWrite());
    }
}

} // namespace

std::optional<ShareGate> ShareGate::fresh(std::string_view passcode, std::uint32_t iterations) {
    // A passcode of only white space gives no gate rather than a key over the bare prefix.
    if (trimmed(passcode).empty())
        return std::nullopt;
    auto salt = cipherStep([] { return crypto::randomBytes(saltLength); });
    return ShareGate(passcode, std::move(salt), iterations);
}

ShareGate::ShareGate(std::string_view passcode, std::vector<std::uint8_t> salt, std::uint32_t iterations)
    : salt_(std::move(salt)), iterations_(iterations) {
    // secret is a local copy, so wiping it through bytes clears the prefixed passcode on both the
    // failing and the succeeding path.
    std::string secret = std::string(ShareComposer::passcodePrefix) + trimmed(passcode);
    const std::span bytes(reinterpret_cast<std::uint8_t*>(secret.data()), secret.size());
    try {
        key_ = cipherStep(
            [&] { return crypto::pbkdf2Sha256(bytes, salt_, iterations_, crypto::aesGcmKeyLength); });
    } catch (...) {
        crypto::wipe(bytes);
        throw;
    }
    crypto::wipe(bytes);
}

ShareGate::~ShareGate() {
    crypto::wipe(key_);
}

ShareGate::ShareGate(ShareGate&& other) noexcept
    : salt_(std::move(other.salt_)), iterations_(other.iterations_), key_(std::move(other.key_)) {}

ShareGate& ShareGate::operator=(ShareGate&& other) noexcept {
    if (this != &other) {
        // The old key is cleared first, since the vector's move assignment would otherwise free it
        // with its bytes intact.
        crypto::wipe(key_);
        salt_ = std::move(other.salt_);
        iterations_ = other.iterations_;
        key_ = std::move(other.key_);
    }
    return *this;
}

std::vector<std::uint8_t> ShareGate::seal(std::span<const std::uint8_t> bytes) const {
    return cipherStep([&] { return crypto::aesGcmSeal(key_, bytes); });
}

std::optional<std::vector<std::uint8_t>> ShareGate::open(std::span<const std::uint8_t> box) const {
    return cipherStep([&] { return crypto::aesGcmOpen(key_, box); });
}

} // namespace quillmark
