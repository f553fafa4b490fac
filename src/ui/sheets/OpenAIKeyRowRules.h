#pragma once

// What the key row and the key re-entry offer for what is typed, stored and
// running, and the sentences they show. No key text ever enters these
// sentences.

#include <string>
#include <string_view>

namespace quillmark {

// The typed key without surrounding white space and line breaks.
std::string trimmedKeyDraft(std::string_view draft);

struct KeyRowEnablement {
    bool saveEnabled = false;
    bool testEnabled = false;
    bool removeShown = false;
    bool removeEnabled = false;

    bool operator==(const KeyRowEnablement&) const = default;
};

// `busy`: a keyring call or a key test is running, during which nothing
// else may start (the keyring may be waiting for the user to unlock it).
KeyRowEnablement keyRowEnablement(std::string_view draft, std::string_view storedMasked, bool testing,
                                  bool busy);

namespace KeyRowTexts {
inline constexpr std::string_view title = "OpenAI API key";
inline constexpr std::string_view note =
    "Quillmark stores the key in keyring. Rescue then bills your own OpenAI "
    "account. Rescue sends the picked still JPEG.";
inline constexpr std::string_view placeholder = "sk-\u2026";
inline constexpr std::string_view storedPrefix = "Stored: ";
inline constexpr std::string_view saved = "Key saved on this computer.";
inline constexpr std::string_view removed = "Key removed.";
inline constexpr std::string_view accepted = "OpenAI accepted this key.";
inline constexpr std::string_view testing = "Testing key\u2026";
} // namespace KeyRowTexts

// After a save: saved when a key is now stored, else removed.
std::string_view keySaveOutcome(std::string_view storedMasked);

} // namespace quillmark
