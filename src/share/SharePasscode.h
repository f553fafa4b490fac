#pragma once

// The passcode rule, the passcode hash and the expiry time stamp of a share.
// Pure functions; any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/Sha256.h"
#include "share/ShareExpiry.h"

namespace quillmark::ShareComposer {

// The 62 ASCII letters and digits a passcode may hold.
inline constexpr std::string_view passcodeCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Put before the trimmed passcode wherever a key or hash is taken from it;
// the gallery page carries the same 19 bytes.
inline constexpr std::string_view passcodePrefix = "tallowfin.gates.k4\n";

// True when some Unicode scalar of the text is not one of the 62 characters.
bool containsDisallowedCharacter(std::string_view text);

// Empty or white space only (no gate), or ASCII letters and digits once trimmed.
bool isValidPasscode(std::string_view passcode);

// SHA-256 of the prefix and the trimmed passcode, as 64 lower-case hex digits;
// none when the trimmed passcode is empty.
std::optional<std::string> passcodeHash(std::string_view passcode);

std::string hexString(const crypto::Sha256Digest& digest);

// `now` plus the expiry's interval in milliseconds since 1970, rounded to the
// nearest (halves away from zero); none for `never`.
std::optional<std::int64_t> expiresAt(std::chrono::system_clock::time_point now, ShareExpiry expiry);

} // namespace quillmark::ShareComposer
