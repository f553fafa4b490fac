#pragma once

// A failure of the cipher library. The library's own reason is kept in the
// sentence, so the failure log shows why a hash, key or seal was refused.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark::crypto {

class CryptoError : public std::runtime_error, public CodedError {
  public:
    CryptoError(std::string message, unsigned long code)
        : std::runtime_error(std::move(message)), code_(code) {}

    std::string errorDomain() const override { return "OpenSSL"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(code_); }

  private:
    unsigned long code_;
};

// Throws the library's latest error for `step` ("SHA-256", "the AES-GCM seal"
// …) and clears the library's error queue.
[[noreturn]] void throwCryptoError(std::string_view step);

} // namespace quillmark::crypto
