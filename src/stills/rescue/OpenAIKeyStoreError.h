#pragma once

// A keyring call of the key store that failed, with the status it carries:
// the keyring's error code, negated.

#include <cstdint>
#include <stdexcept>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

class OpenAIKeyStoreError : public std::runtime_error, public CodedError {
  public:
    // "The OpenAI key could not be stored (<status>).", whatever the operation.
    static OpenAIKeyStoreError keychain(std::int32_t status);

    std::int32_t status() const { return status_; }
    std::string errorDomain() const override { return "OpenAIKeyStoreError"; }
    std::int64_t errorCode() const override { return status_; }

  private:
    explicit OpenAIKeyStoreError(std::int32_t status);
    std::int32_t status_ = 0;
};

} // namespace quillmark
