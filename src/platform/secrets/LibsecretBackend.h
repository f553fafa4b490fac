#pragma once

// The desktop keyring through libsecret (the Secret Service over D-Bus). Items
// live in the default collection and carry two attributes, "service" and
// "account". Calls may wait for the keyring to be unlocked, so they belong on
// a worker thread. Without a Secret Service every call fails with its error;
// nothing is ever kept anywhere else.

#include <cstddef>

#include "platform/secrets/SecretBackend.h"

namespace quillmark::secrets {

class LibsecretBackend final : public SecretBackend {
  public:
    void store(std::string_view service, std::string_view account,
               std::span<const std::uint8_t> secret) override;
    std::optional<std::vector<std::uint8_t>> lookup(std::string_view service,
                                                    std::string_view account) override;
    void clear(std::string_view service, std::string_view account) override;

    // How many items of any collection carry these two attributes.
    std::size_t itemCount(std::string_view service, std::string_view account);
};

// The process's one keyring store.
LibsecretBackend& systemSecretBackend();

} // namespace quillmark::secrets
