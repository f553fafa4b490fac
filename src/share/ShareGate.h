#pragma once

// The key of one gated Share write. It is derived from the passcode prefix
// and the trimmed passcode with PBKDF2-HMAC-SHA256 over a random salt, and
// seals every picture and the picture list with AES-256-GCM, so without the
// passcode neither the pictures nor their names can be read wherever the
// folder is served. The gallery page repeats the derivation in the browser.
// The passcode itself is never kept; the key is wiped when the gate dies.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillmark {

class ShareGate {
  public:
    static constexpr std::uint32_t defaultIterations = 600'000;
    static constexpr std::size_t saltLength = 16;

    // A gate with a fresh random salt; none when the trimmed passcode is empty.
    // Throws ShareComposerError::cannotWrite (with the library's error nested)
    // when the cipher library fails.
    static std::optional<ShareGate> fresh(std::string_view passcode,
                                          std::uint32_t iterations = defaultIterations);

    // The gate of an existing share, from its salt and iteration count.
    ShareGate(std::string_view passcode, std::vector<std::uint8_t> salt, std::uint32_t iterations);
    ~ShareGate();
    ShareGate(ShareGate&& other) noexcept;
    ShareGate& operator=(ShareGate&& other) noexcept;
    ShareGate(const ShareGate&) = delete;
    ShareGate& operator=(const ShareGate&) = delete;

    const std::vector<std::uint8_t>& salt() const { return salt_; }
    std::uint32_t iterations() const { return iterations_; }

    // Nonce, ciphertext and tag; throws ShareComposerError::cannotWrite.
    std::vector<std::uint8_t> seal(std::span<const std::uint8_t> bytes) const;
    // The plaintext, or none when the box was not sealed under this key.
    std::optional<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> box) const;

  private:
    std::vector<std::uint8_t> salt_;
    std::uint32_t iterations_ = 0;
    std::vector<std::uint8_t> key_;
};

} // namespace quillmark
