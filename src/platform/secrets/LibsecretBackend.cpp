/*
 * Stores, finds, removes and counts byte secrets in the desktop keyring through libsecret's
 * synchronous calls. Each item is keyed by two string attributes, service and account, under one
 * shared schema. Each call copies the views into strings because libsecret wants NUL-terminated
 * text. It takes ownership of the returned GError and values through handle types and turns any
 * GError into SecretStoreError with its domain, code and message.
 */
#include "platform/secrets/LibsecretBackend.h"

#include <string>

#include "platform/secrets/SecretHandles.h"

namespace quillmark::secrets {

namespace {

SecretSchema makeItemSchema() {
    SecretSchema schema{}; // reserved fields and the list's end stay zero
    schema.name = "com.quillmark.Secret";
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

// A function-local static is built once, even when first calls overlap, so every call below passes
// the same schema pointer.
const SecretSchema* itemSchema() {
    static const SecretSchema schema = makeItemSchema();
    return &schema;
}

// The handle parameter frees the GError as the exception leaves this function. The domain quark is
// turned into its registered name.
[[noreturn]] void throwStoreError(GErrorPtr error) {
    throw SecretStoreError(g_quark_to_string(error->domain), error->code,
                           error->message != nullptr ? error->message : "The keyring gave no reason.");
}

} // namespace

void LibsecretBackend::store(std::string_view service, std::string_view account,
                             std::span<const std::uint8_t> secret) {
    const std::string serviceName(service);
    const std::string accountName(account);
    // Passing an explicit length keeps any zero bytes inside the secret.
    const SecretValuePtr value(secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                                                static_cast<gssize>(secret.size()), "text/plain"));
    GError* raw = nullptr;
    // The Secret Service replaces an item with the same attributes in place.
    const gboolean stored = secret_password_store_binary_sync(
        itemSchema(), SECRET_COLLECTION_DEFAULT, serviceName.c_str(), value.get(), nullptr, &raw, "service",
        serviceName.c_str(), "account", accountName.c_str(), nullptr);
    // The error is wrapped before the check so it is freed on every path.
    GErrorPtr error(raw);
    if (error)
        throwStoreError(std::move(error));
    // A false result without an error still means the item was not stored, so it gets its own
    // error with code 0.
    if (!stored)
        throw SecretStoreError("libsecret", 0, "The keyring did not store the item.");
}

std::optional<std::vector<std::uint8_t>> LibsecretBackend::lookup(std::string_view service,
                                                                  std::string_view account) {
    const std::string serviceName(service);
    const std::string accountName(account);
    GError* raw = nullptr;
    const SecretValuePtr value(secret_password_lookup_binary_sync(itemSchema(), nullptr, &raw, "service",
                                                                  serviceName.c_str(), "account",
                                                                  accountName.c_str(), nullptr));
    GErrorPtr error(raw);
    if (error)
        throwStoreError(std::move(error));
    // A null value without an error means no item matched the service and account.
    if (!value)
        return std::nullopt;
    gsize length = 0;
    // The bytes belong to the value, so they are copied out before the value's handle releases it
    // on return.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(secret_value_get(value.get(), &length));
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

void LibsecretBackend::clear(std::string_view service, std::string_view account) {
    const std::string serviceName(service);
    const std::string accountName(account);
    GError* raw = nullptr;
    // False without an error means there was no item, which is what a clear wants.
    secret_password_clear_sync(itemSchema(), nullptr, &raw, "service", serviceName.c_str(), "account",
                               accountName.c_str(), nullptr);
    GErrorPtr error(raw);
    if (error)
        throwStoreError(std::move(error));
}

std::size_t LibsecretBackend::itemCount(std::string_view service, std::string_view account) {
    const std::string serviceName(service);
    const std::string accountName(account);
    GError* raw = nullptr;
    // SECRET_SEARCH_ALL returns every matching item, not only the first, so the count can reveal
    // duplicates with the same service and account.
    const GObjectListPtr items(secret_password_search_sync(itemSchema(), SECRET_SEARCH_ALL, nullptr, &raw,
                                                           "service", serviceName.c_str(), "account",
                                                           accountName.c_str(), nullptr));
    GErrorPtr error(raw);
    if (error)
        throwStoreError(std::move(error));
    // A null list, returned when nothing matched, has length 0.
    return g_list_length(items.get());
}

// Created on the first call and shared by every caller after that.
LibsecretBackend& systemSecretBackend() {
    static LibsecretBackend backend;
    return backend;
}

} // namespace quillmark::secrets
