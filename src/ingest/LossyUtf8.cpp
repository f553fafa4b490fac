/*
 * Turns bytes into UTF-8 text. ASCII bytes pass through unchanged. For other bytes, the lead
 * byte's entry gives the sequence length and the allowed range of its second byte. Any sequence
 * that breaks off becomes one replacement character.
 */
#include "ingest/LossyUtf8.h"

namespace quillmark {

namespace {

constexpr const char* replacement = "\xEF\xBF\xBD";

struct Lead {
    int length = 0;
    // The narrower second-byte ranges for 0xE0, 0xED, 0xF0 and 0xF4 reject overlong forms,
    // surrogates and code points above U+10FFFF.
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
};

Lead leadOf(std::uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2};
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4};
    return {};
}

} // namespace

std::string lossyUtf8(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t first = bytes[i];
        if (first < 0x80) {
            text.push_back(static_cast<char>(first));
            ++i;
            continue;
        }
        const Lead lead = leadOf(first);
        if (lead.length == 0) {
            text += replacement;
            ++i;
            continue;
        }
        std::size_t valid = 1;
        while (valid < static_cast<std::size_t>(lead.length) && i + valid < bytes.size()) {
            const std::uint8_t next = bytes[i + valid];
            const std::uint8_t low = valid == 1 ? lead.secondLow : 0x80;
            const std::uint8_t high = valid == 1 ? lead.secondHigh : 0xBF;
            if (next < low || next > high)
                break;
            ++valid;
        }
        if (valid == static_cast<std::size_t>(lead.length))
            text.append(reinterpret_cast<const char*>(bytes.data() + i), valid);
        else
            text += replacement;
        // Only the bytes that matched are skipped, so a byte that cut a sequence short is read
        // again as a new start. For example, E2 82 41 gives U+FFFD and then 'A'.
        i += valid;
    }
    return text;
}

} // namespace quillmark
