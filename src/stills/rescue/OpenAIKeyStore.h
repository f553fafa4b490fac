#pragma once

// The user's own image-edit API key, kept as one item of the desktop keyring
// and nowhere else. Every function calls the keyring, which may wait for the
// user to unlock it: call them on a worker thread. Each takes the secret
// store it works on; the overloads without one use the system keyring.

#include <optional>
#include <string>
#include <string_view>

#include "platform/secrets/SecretBackend.h"
#include "stills/rescue/OpenAIKeyMask.h"
#include "stills/rescue/OpenAIKeyStoreError.h"

namespace quillmark::OpenAIKeyStore {

inline constexpr std::string_view keychainService = "com.quillmark.openai";
inline constexpr std::string_view keychainAccount = "api-key";

// The three keyring operations. A failed keyring call is written to the
// failure log with its own text and thrown as OpenAIKeyStoreError::keychain
// carrying the negated code. No item: delete succeeds, copy gives none.
void deleteKey(secrets::SecretBackend& store, std::string_view service, std::string_view account);
// Stores the key's bytes (callers pass it trimmed) in one call that replaces
// the earlier item, so a failure keeps the earlier key.
void addKey(secrets::SecretBackend& store, std::string_view key, std::string_view service,
            std::string_view account);
// The item's text; none without an item or when its bytes are not UTF-8.
std::optional<std::string> copyKey(secrets::SecretBackend& store, std::string_view service,
                                   std::string_view account);

// Trims the key; a blank key deletes the item, any other is added.
void saveKey(secrets::SecretBackend& store, std::string_view key);
// The trimmed stored key; none when there is none or it is blank. Throws
// OpenAIKeyStoreError when the keyring refuses the read.
std::optional<std::string> loadKey(secrets::SecretBackend& store);
// True when a non-blank key is stored; a refused read counts as no key.
bool hasKey(secrets::SecretBackend& store);

void saveKey(std::string_view key);
std::optional<std::string> loadKey();
bool hasKey();
void deleteKey(std::string_view service, std::string_view account);

} // namespace quillmark::OpenAIKeyStore
