/*
 * Reads EBML primitives. readVintAt decodes the variable-length integers used for element IDs and
 * sizes. ebmlSpans walks a payload by reading an ID and then a size for each child, recording the
 * range of each child's payload. The remaining readers turn such a payload into an integer, a
 * float or text.
 */
#include "ingest/Ebml.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ingest/LossyUtf8.h"

namespace quillmark {

int vintLength(std::uint8_t first) {
    if (first == 0)
        return 8;
    // The count of leading zero bits gives the length: 0x40 has one leading zero, so its integer
    // is two bytes long.
    return std::countl_zero(first) + 1;
}

std::optional<VintAt> readVintAt(std::span<const std::uint8_t> bytes, std::size_t offset, bool stripMarker) {
    if (offset >= bytes.size())
        return std::nullopt;
    const int length = vintLength(bytes[offset]);
    if (static_cast<std::size_t>(length) > bytes.size() - offset)
        return std::nullopt;
    std::uint64_t value = bytes[offset];
    if (stripMarker)
        value &= length >= 8 ? 0u : (0xFFu >> length);
    for (int i = 1; i < length; ++i)
        value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return VintAt{value, length, offset + static_cast<std::size_t>(length)};
}

bool isUnknownSize(std::uint64_t value, int length) {
    if (length < 1 || length > 8)
        return false;
    // For length 1 this is 0x7F, the seven value bits all set.
    return value == (std::uint64_t{1} << (7 * length)) - 1;
}

std::uint64_t bigEndianUnsigned(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (const auto byte : bytes)
        value = (value << 8) | byte;
    return value;
}

double bigEndianFloat(std::span<const std::uint8_t> bytes) {
    if (bytes.size() == 8) {
        const std::uint64_t bits = bigEndianUnsigned(bytes);
        return std::bit_cast<double>(bits);
    }
    if (bytes.size() == 4) {
        const auto bits = static_cast<std::uint32_t>(bigEndianUnsigned(bytes));
        return static_cast<double>(std::bit_cast<float>(bits));
    }
    return 0;
}

std::string ebmlText(std::span<const std::uint8_t> payload) {
    const auto zero = std::find(payload.begin(), payload.end(), std::uint8_t{0});
    return lossyUtf8(payload.first(static_cast<std::size_t>(zero - payload.begin())));
}

std::vector<EbmlSpan> ebmlSpans(std::span<const std::uint8_t> payload) {
    std::vector<EbmlSpan> spans;
    std::size_t offset = 0;
    // Each child needs at least three bytes left, so one or two trailing bytes are ignored.
    while (offset + 2 < payload.size()) {
        const auto id = readVintAt(payload, offset, false);
        if (!id)
            break;
        const auto size = readVintAt(payload, id->end, true);
        if (!size)
            break;
        // An unknown size also ends the list: its end lies far past any payload.
        if (size->value > payload.size() - size->end)
            break;
        const std::size_t end = size->end + static_cast<std::size_t>(size->value);
        spans.push_back(EbmlSpan{id->value, size->end, end});
        offset = end;
    }
    return spans;
}

} // namespace quillmark
