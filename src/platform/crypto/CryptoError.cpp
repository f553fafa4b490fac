/*
 * Turns the cipher library's most recent queued error into a CryptoError that carries that error's
 * text and code.
 */
#include "platform/crypto/CryptoError.h"

#include <array>

#include <fmt/format.h>
#include <openssl/err.h>

namespace quillmark::crypto {

void throwCryptoError(std::string_view step) {
    // The last error is peeked rather than popped, and the whole queue is cleared afterwards. With
    // an empty queue the code is 0 and the reason says none was given.
    const unsigned long code = ERR_peek_last_error();
    std::string reason = "no reason was given";
    if (code != 0) {
        std::array<char, 256> text{};
        ERR_error_string_n(code, text.data(), text.size());
        reason = text.data();
    }
    ERR_clear_error();
    throw CryptoError(fmt::format("The cipher library could not compute {} ({}).", step, reason), code);
}

} // namespace quillmark::crypto
