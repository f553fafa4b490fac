/*
 * Checks passcodes against the 62-character alphabet, hashes the prefixed, trimmed passcode with
 * SHA-256 into lower-case hex, and turns an expiry choice into a millisecond time stamp. Each
 * function trims for itself, so callers may pass the passcode as typed.
 */
#include "share/SharePasscode.h"

#include <fmt/format.h>

#include "platform/foundation/Text.h"

namespace quillmark::ShareComposer {

namespace {

bool isPasscodeCharacter(char c) {
    return passcodeCharacters.find(c) != std::string_view::npos;
}

} // namespace

bool containsDisallowedCharacter(std::string_view text) {
    // Every byte of a multi-byte UTF-8 sequence is outside ASCII, so a scan by
    // bytes finds exactly the scalars outside the 62 characters.
    for (const char c : text)
        if (!isPasscodeCharacter(c))
            return true;
    return false;
}

bool isValidPasscode(std::string_view passcode) {
    const std::string code = trimmed(passcode);
    return code.empty() || !containsDisallowedCharacter(code);
}

std::optional<std::string> passcodeHash(std::string_view passcode) {
    const std::string code = trimmed(passcode);
    if (code.empty())
        return std::nullopt;
    // Uses the same prefix as ShareGate's key input, but as one plain hash rather than PBKDF2.
    return hexString(crypto::sha256(std::string(passcodePrefix) + code));
}

std::string hexString(const crypto::Sha256Digest& digest) {
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest)
        fmt::format_to(std::back_inserter(hex), "{:02x}", byte);
    return hex;
}

std::optional<std::int64_t> expiresAt(std::chrono::system_clock::time_point now, ShareExpiry expiry) {
    const auto open = interval(expiry);
    if (!open)
        return std::nullopt;
    using std::chrono::nanoseconds;
    const std::int64_t nanos =
        std::chrono::duration_cast<nanoseconds>((now + *open).time_since_epoch()).count();
    // Integer division truncates toward zero, so rounding is done on the remainder: 1'500'000 ns
    // gives whole 1, rest 500'000, result 2; -1'500'000 ns gives -1, rest -500'000, result -2.
    const std::int64_t whole = nanos / 1'000'000;
    const std::int64_t rest = nanos % 1'000'000;
    if (rest >= 500'000)
        return whole + 1;
    if (rest <= -500'000)
        return whole - 1;
    return whole;
}

} // namespace quillmark::ShareComposer
