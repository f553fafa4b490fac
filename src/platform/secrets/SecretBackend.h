#pragma once

// A store of small secrets, one item per service and account name, as the
// desktop keyring keeps them. The key store's rules sit above this interface;
// the keyring is one implementation and tests bring a fake.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark::secrets {

// A failure the secret store reported, with its own domain, code and text.
class SecretStoreError : public std::runtime_error, public CodedError {
  public:
    SecretStoreError(std::string domain, int code, const std::string& sentence)
        : std::runtime_error(sentence), domain_(std::move(domain)), code_(code) {}

    int code() const { return code_; }
    std::string errorDomain() const override { return domain_; }
    std::int64_t errorCode() const override { return code_; }

  private:
    std::string domain_;
    int code_ = 0;
};

class SecretBackend {
  public:
    virtual ~SecretBackend() = default;

    // Stores `secret` as the item of `service` and `account`, replacing an
    // existing item in the same call, so a failed store leaves the earlier
    // secret as it was. Throws SecretStoreError.
    virtual void store(std::string_view service, std::string_view account,
                       std::span<const std::uint8_t> secret) = 0;

    // The item's bytes; none when there is no item. Throws SecretStoreError.
    virtual std::optional<std::vector<std::uint8_t>> lookup(std::string_view service,
                                                            std::string_view account) = 0;

    // Removes the item; no item is not an error. Throws SecretStoreError.
    virtual void clear(std::string_view service, std::string_view account) = 0;
};

} // namespace quillmark::secrets
