/*
 * Makes, parses, prints and hashes 16-byte identities, and carries them through JSON as their text
 * form. random fills the bytes from a per-thread generator and stamps the version and variant
 * bits. fromString and toString invert each other over the 36-character grouped form, except that
 * parsing accepts lower case while printing always gives upper case. from_json turns a parse
 * failure into DecodingError.
 */
#include "platform/foundation/Uuid.h"

#include <random>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonCoding.h"

namespace quillmark {

namespace {

// -1 marks a character that is not a hex digit, which makes fromString reject the text.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(std::size_t index) { return index == 8 || index == 13 || index == 18 || index == 23; }

} // namespace

Uuid Uuid::random() {
    // One engine per thread, seeded once on first use from eight random_device draws, so threads
    // never share generator state and need no lock.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::array<std::uint8_t, 16> bytes{};
    // Two 64-bit draws fill the 16 bytes, low byte first: byte i+j takes bits 8j to 8j+7 of its
    // draw.
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t value = engine();
        for (std::size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::fromString(std::string_view text) {
    // Hyphens must sit at 8, 13, 18 and 23. Every other position is read in pairs, high digit
    // first, giving 4+2+2+2+6 = 16 bytes.
    if (text.size() != 36)
        return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t byteIndex = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1))
            return std::nullopt;
        bytes[byteIndex++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return Uuid(bytes);
}

std::string Uuid::toString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // A hyphen before bytes 4, 6, 8 and 10 yields the 8-4-4-4-12 grouping that fromString
        // reads back.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(digits[bytes_[i] >> 4]);
        text.push_back(digits[bytes_[i] & 0x0F]);
    }
    return text;
}

bool Uuid::isNil() const {
    for (auto byte : bytes_)
        if (byte != 0)
            return false;
    return true;
}

void to_json(nlohmann::json& json, const Uuid& uuid) { json = uuid.toString(); }

void from_json(const nlohmann::json& json, Uuid& uuid) {
    if (!json.is_string())
        throw DecodingError("An identity in the saved data is not text.");
    auto parsed = Uuid::fromString(json.get_ref<const std::string&>());
    if (!parsed)
        throw DecodingError("An identity in the saved data is not a valid UUID.");
    uuid = *parsed;
}

} // namespace quillmark

std::size_t std::hash<quillmark::Uuid>::operator()(const quillmark::Uuid& uuid) const noexcept {
    // Folds in the bytes one at a time, xor then multiply by a fixed odd constant, so every byte
    // changes the result and equal identities hash equal.
    std::size_t value = 1469598103934665603ULL;
    for (auto byte : uuid.bytes()) {
        value ^= byte;
        value *= 1099511628211ULL;
    }
    return value;
}
