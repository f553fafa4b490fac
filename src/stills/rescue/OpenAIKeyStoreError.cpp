/*
 * Builds the key store's error with one fixed sentence carrying the status number, whatever
 * operation failed, and keeps that status as the error code.
 */
#include "stills/rescue/OpenAIKeyStoreError.h"

#include <fmt/format.h>

namespace quillmark {

OpenAIKeyStoreError::OpenAIKeyStoreError(std::int32_t status)
    : std::runtime_error(fmt::format("The OpenAI key could not be stored ({}).", status)), status_(status) {}

OpenAIKeyStoreError OpenAIKeyStoreError::keychain(std::int32_t status) {
    return OpenAIKeyStoreError(status);
}

} // namespace quillmark
