/*
 * Keeps the user's image-edit key in a secret store under fixed service and account names. Most
 * functions exist twice: once taking a SecretBackend so another backend can be passed in, and once
 * using the system backend. Every keyring call goes through keyringCall, which logs a
 * SecretStoreError and rethrows it as OpenAIKeyStoreError. saveKey and loadKey trim the key, so a
 * blank key is deleted on save and read back as none.
 */
#include "stills/rescue/OpenAIKeyStore.h"

#include <cstdint>
#include <span>

#include "log/StudioLog.h"
#include "platform/foundation/Text.h"
#include "platform/secrets/LibsecretBackend.h"
#include "stills/rescue/Utf8Bytes.h"

namespace quillmark::OpenAIKeyStore {

namespace {

// Runs one keyring call; its failure goes to the failure log with the
// keyring's own words and comes back as the key store's error.
template <typename Call> auto keyringCall(Call call) {
    try {
        return call();
    } catch (const secrets::SecretStoreError& error) {
        // The keyring's own words go only to the failure log.
        StudioLog::record("keyring", std::nullopt, error);
        // The backend's error code is negated before it is passed on.
        throw OpenAIKeyStoreError::keychain(-error.code());
    }
}

} // namespace

void deleteKey(secrets::SecretBackend& store, std::string_view service, std::string_view account) {
    keyringCall([&] { store.clear(service, account); });
}

void addKey(secrets::SecretBackend& store, std::string_view key, std::string_view service,
            std::string_view account) {
    // The key's characters are handed over as bytes without a copy; the lambda runs at once, so
    // the view stays valid for the call.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(key.data());
    keyringCall([&] { store.store(service, account, std::span(bytes, key.size())); });
}

std::optional<std::string> copyKey(secrets::SecretBackend& store, std::string_view service,
                                   std::string_view account) {
    const auto bytes = keyringCall([&] { return store.lookup(service, account); });
    // No stored entry gives none; stored bytes are converted by utf8TextOf, whose result is
    // returned as it is.
    if (!bytes)
        return std::nullopt;
    return utf8TextOf(*bytes);
}

void saveKey(secrets::SecretBackend& store, std::string_view key) {
    const std::string trimmedKey = trimmed(key);
    // Saving a blank key removes the stored one instead of storing an empty secret.
    if (trimmedKey.empty())
        deleteKey(store, keychainService, keychainAccount);
    else
        addKey(store, trimmedKey, keychainService, keychainAccount);
}

std::optional<std::string> loadKey(secrets::SecretBackend& store) {
    const auto stored = copyKey(store, keychainService, keychainAccount);
    if (!stored)
        return std::nullopt;
    std::string key = trimmed(*stored);
    // A stored value that is blank after trimming is reported as no key.
    if (key.empty())
        return std::nullopt;
    return key;
}

bool hasKey(secrets::SecretBackend& store) {
    try {
        return loadKey(store).has_value();
    } catch (const OpenAIKeyStoreError&) {
        return false;
    }
}

void saveKey(std::string_view key) {
    saveKey(secrets::systemSecretBackend(), key);
}

std::optional<std::string> loadKey() {
    return loadKey(secrets::systemSecretBackend());
}

bool hasKey() {
    return hasKey(secrets::systemSecretBackend());
}

void deleteKey(std::string_view service, std::string_view account) {
    deleteKey(secrets::systemSecretBackend(), service, account);
}

} // namespace quillmark::OpenAIKeyStore
