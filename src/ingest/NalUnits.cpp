/*
 * Converts H.264 and HEVC sample bytes from start-code form to length-prefixed form and pulls
 * parameter-set NAL units out of AVC and HEVC configuration records or out of raw bytes.
 * lengthPrefixedNALUnits rewrites start codes into sizes, using nalEnd to drop the zeros in front
 * of each following start code; parameterSetNALUnits runs it with 4-byte sizes and then keeps only
 * units of the requested types. The two record parsers give none on any bad size rather than a
 * partial list, while parameterSetNALUnits keeps what it read before one.
 */
#include "ingest/NalUnits.h"

#include <algorithm>

namespace quillmark {

namespace {

std::size_t bigEndian16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Both bytes must lie inside the span; callers compare offset + 2 with its size first.
    return (std::size_t{bytes[offset]} << 8) | bytes[offset + 1];
}

bool startsWithStartCode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1)
        return true;
    return bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 1;
}

// Whether the sizes in front of the NAL units cover the bytes exactly. A
// length-prefixed sample can begin like a start code (a first unit of 256 to
// 511 bytes begins 00 00 01 with four-byte sizes), so it is recognised by its
// own structure before any start-code conversion.
bool coveredByLengths(std::span<const std::uint8_t> data, int lengthSize) {
    if (data.empty())
        return false;
    std::size_t offset = 0;
    while (offset < data.size()) {
        if (data.size() - offset < static_cast<std::size_t>(lengthSize))
            return false;
        std::uint64_t length = 0;
        for (int i = 0; i < lengthSize; ++i)
            length = (length << 8) | data[offset + i];
        offset += lengthSize;
        if (length == 0 || length > data.size() - offset)
            return false;
        offset += length;
    }
    return true;
}

} // namespace

std::size_t nalEnd(std::span<const std::uint8_t> bytes, std::size_t before) {
    std::size_t end = std::min(before, bytes.size());
    // Zeros just before a start code are padding or the first zero of a 4-byte code, not unit
    // data; for AA 00 00 with before at the end, the result stops right after AA.
    while (end > 0 && bytes[end - 1] == 0)
        --end;
    return end;
}

std::vector<std::uint8_t> lengthPrefixedNALUnits(std::span<const std::uint8_t> bytes, int lengthSize) {
    const std::vector<std::uint8_t> unchanged(bytes.begin(), bytes.end());
    const int n = std::clamp(lengthSize, 1, 4);
    // The width is held from 1 to 4 so the size fits the bytes written below. Bytes that do not
    // open with a start code, or that already parse as a chain of n-byte sizes, come back as an
    // unchanged copy.
    if (bytes.size() < 3 || !startsWithStartCode(bytes) || coveredByLengths(bytes, n))
        return unchanged;

    std::vector<std::size_t> starts;
    std::size_t w = 0;
    // A start code counts only with at least one byte after it. The 3-byte form is tested first;
    // at 00 00 00 01 it fails on the third byte and the 4-byte form matches.
    while (w + 3 < bytes.size()) {
        if (bytes[w] == 0 && bytes[w + 1] == 0 && bytes[w + 2] == 1) {
            starts.push_back(w + 3);
            w += 3;
        } else if (w + 4 < bytes.size() && bytes[w] == 0 && bytes[w + 1] == 0 && bytes[w + 2] == 0 &&
                   bytes[w + 3] == 1) {
            starts.push_back(w + 4);
            w += 4;
        } else {
            ++w;
        }
    }
    if (starts.empty())
        return unchanged;

    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() + starts.size() * 4);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t start = starts[i];
        // starts[i+1] - 3 is where a 3-byte code begins, or the second zero of a 4-byte one, whose
        // leading zero nalEnd then trims. Example with n = 4: 00 00 00 01 67 AA 00 00 01 68 BB
        // gives starts 4 and 9, the first unit ending at 6, and output 00 00 00 02 67 AA 00 00 00
        // 02 68 BB.
        const std::size_t end = i + 1 == starts.size() ? bytes.size() : nalEnd(bytes, starts[i + 1] - 3);
        const std::uint64_t length = end > start ? end - start : 0;
        for (int byte = n - 1; byte >= 0; --byte)
            out.push_back(static_cast<std::uint8_t>(length >> (8 * byte)));
        // Two start codes with nothing between them write a size of zero and no bytes.
        if (end > start)
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                       bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return out;
}

std::optional<NalUnitList> avcParameterSets(std::span<const std::uint8_t> record) {
    // The record must be version 1; the sequence sets start at byte 6 with their count in the low
    // five bits of byte 5, then a count byte leads the picture sets, each set behind a 2-byte
    // size.
    if (record.size() < 8 || record[0] != 1)
        return std::nullopt;
    NalUnitList sets;
    std::size_t offset = 6;
    const auto readSets = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (offset + 2 > record.size())
                return false;
            const std::size_t length = bigEndian16(record, offset);
            offset += 2;
            // A zero or overrunning size fails the whole record rather than returning the sets
            // read so far.
            if (length == 0 || length > record.size() - offset)
                return false;
            sets.emplace_back(record.begin() + static_cast<std::ptrdiff_t>(offset),
                              record.begin() + static_cast<std::ptrdiff_t>(offset + length));
            offset += length;
        }
        return true;
    };
    if (!readSets(record[5] & 0x1F))
        return std::nullopt;
    if (offset >= record.size())
        return std::nullopt;
    const std::size_t pictureSets = record[offset++];
    if (!readSets(pictureSets))
        return std::nullopt;
    return sets;
}

std::optional<NalUnitList> hevcParameterSets(std::span<const std::uint8_t> record) {
    if (record.size() <= 23 || record[0] != 1)
        return std::nullopt;
    // Byte 22 counts arrays, each led by a type byte that is skipped and a 2-byte unit count, so
    // units of every array are kept in stored order.
    const std::size_t arrays = record[22];
    if (arrays == 0)
        return std::nullopt;
    NalUnitList units;
    std::size_t offset = 23;
    for (std::size_t a = 0; a < arrays; ++a) {
        if (offset + 3 > record.size())
            return std::nullopt;
        const std::size_t count = bigEndian16(record, offset + 1);
        offset += 3;
        for (std::size_t u = 0; u < count; ++u) {
            if (offset + 2 > record.size())
                return std::nullopt;
            const std::size_t length = bigEndian16(record, offset);
            offset += 2;
            if (length == 0 || length > record.size() - offset)
                return std::nullopt;
            units.emplace_back(record.begin() + static_cast<std::ptrdiff_t>(offset),
                               record.begin() + static_cast<std::ptrdiff_t>(offset + length));
            offset += length;
        }
    }
    if (units.empty())
        return std::nullopt;
    return units;
}

std::optional<NalUnitList> parameterSetNALUnits(std::span<const std::uint8_t> bytes,
                                                std::span<const int> types) {
    const auto converted = lengthPrefixedNALUnits(bytes, 4);
    // Bytes of unchanged length are either 4-byte start codes or already in
    // sample form; then they must begin like a 4-byte length below 16 MiB.
    if (converted.size() == bytes.size() && (bytes.empty() || bytes[0] != 0))
        return std::nullopt;

    const auto wanted = [&](int type) { return std::find(types.begin(), types.end(), type) != types.end(); };
    NalUnitList units;
    std::size_t offset = 0;
    // Each unit needs its 4-byte size plus a header byte, hence 5; the first zero or overrunning
    // size ends the walk, keeping the units found before it.
    while (converted.size() - offset >= 5) {
        const std::size_t length = (std::size_t{converted[offset]} << 24) |
                                   (std::size_t{converted[offset + 1]} << 16) |
                                   (std::size_t{converted[offset + 2]} << 8) | converted[offset + 3];
        offset += 4;
        if (length == 0 || length > converted.size() - offset)
            break;
        const std::uint8_t header = converted[offset];
        // The header byte is read both as an H.264 type (low five bits) and as an HEVC type (six
        // bits below the top one): 0x67 gives 7 and 51, 0x40 gives 0 and 32, so one list of types
        // serves both codecs and a unit is kept when either reading is wanted.
        if (wanted(header & 0x1F) || wanted((header >> 1) & 0x3F))
            units.emplace_back(converted.begin() + static_cast<std::ptrdiff_t>(offset),
                               converted.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    }
    if (units.empty())
        return std::nullopt;
    return units;
}

} // namespace quillmark
