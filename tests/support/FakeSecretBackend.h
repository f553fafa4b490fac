#pragma once

// An in-memory secret store for the key store's rules: items by service and
// account, a count of calls, and failures to hand out on demand.

#include <map>
#include <optional>
#include <utility>

#include "platform/secrets/SecretBackend.h"

namespace quillmark::test {

class FakeSecretBackend : public secrets::SecretBackend {
  public:
    using Key = std::pair<std::string, std::string>;

    void store(std::string_view service, std::string_view account,
               std::span<const std::uint8_t> secret) override {
        ++stores;
        failIfAsked();
        items[{std::string(service), std::string(account)}].assign(secret.begin(), secret.end());
    }

    std::optional<std::vector<std::uint8_t>> lookup(std::string_view service,
                                                    std::string_view account) override {
        failIfAsked();
        const auto found = items.find({std::string(service), std::string(account)});
        if (found == items.end())
            return std::nullopt;
        return found->second;
    }

    void clear(std::string_view service, std::string_view account) override {
        ++clears;
        failIfAsked();
        items.erase({std::string(service), std::string(account)});
    }

    void put(std::string_view text) {
        items[{"com.quillmark.openai", "api-key"}].assign(text.begin(), text.end());
    }

    std::map<Key, std::vector<std::uint8_t>> items;
    std::optional<secrets::SecretStoreError> failure; // thrown by every call while set
    int stores = 0;
    int clears = 0;

  private:
    void failIfAsked() const {
        if (failure)
            throw *failure;
    }
};

} // namespace quillmark::test
