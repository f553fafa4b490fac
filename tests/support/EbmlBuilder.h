/*
 * Builds EBML bytes from the inside out: numbers become big-endian bytes, sizes become
 * variable-length integers, and element() wraps a payload in its stored ID and exact size. The
 * typed element helpers, track entries and lacing helpers all end in element() or join(), and
 * matroskaFile nests the header, Segment, Info and Tracks around caller-built parts. Each helper
 * returns a fresh Bytes value with no shared state, so calls compose simply by nesting.
 */
#pragma once

// Small builders for hand-made Matroska/EBML bytes in tests.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/ByteJoin.h"

namespace quillmark::test::ebml {

using test::Bytes;
using test::join;

// Filler payload of `count` equal bytes, 0xAB unless another value is given.
inline Bytes repeated(std::size_t count, std::uint8_t value = 0xAB) {
    return Bytes(count, value);
}

// Bytes of a number in `length` bytes, big-endian.
inline Bytes bigEndian(std::uint64_t value, int length) {
    // Writes from the most significant of the `length` low bytes downward; bytes above `length`
    // are dropped, e.g. 0x1234 with length 1 gives {0x34} and with length 3 gives {0x00, 0x12,
    // 0x34}.
    Bytes out;
    for (int i = length - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

// An element ID as stored (its length marker is part of the number).
inline Bytes id(std::uint64_t value) {
    // Takes as many bytes as the highest non-zero byte needs, so 0x1A45DFA3 gives four bytes and
    // 0xAE one; zero still takes one byte.
    int length = 1;
    while (length < 8 && (value >> (8 * length)) != 0)
        ++length;
    return bigEndian(value, length);
}

// A size as a variable-length integer; the shortest form unless `length` is given.
inline Bytes vint(std::uint64_t value, int length = 0) {
    // Length n holds values up to 2^(7n) − 2, e.g. 126 fits in one byte as 0xFE, but 127 is the
    // one-byte all-ones value and moves to two bytes, 0x40 0x7F.
    if (length == 0) {
        length = 1;
        // All-ones values are reserved for "unknown", so they take one more byte.
        while (length < 8 && value >= (std::uint64_t{1} << (7 * length)) - 1)
            ++length;
    }
    Bytes out = bigEndian(value, length);
    // Marks the length in the first byte: 0x80 for one byte, 0x40 for two, down to 0x01 for eight.
    out[0] |= static_cast<std::uint8_t>(0x80 >> (length - 1));
    return out;
}

// The "size not given" marker of `length` bytes.
inline Bytes unknownSize(int length = 1) {
    // Passes the all-ones value with an explicit length, which skips the shortest-form bump; one
    // byte gives 0xFF.
    return vint((std::uint64_t{1} << (7 * length)) - 1, length);
}

// The size is the payload's exact byte count in shortest vint form.
inline Bytes element(std::uint64_t elementID, const Bytes& payload) {
    return join({id(elementID), vint(payload.size()), payload});
}

// Uses the one-byte unknown-size marker; the payload follows directly, and nothing records its
// length.
inline Bytes unknownSizeElement(std::uint64_t elementID, const Bytes& payload = {}) {
    return join({id(elementID), unknownSize(), payload});
}

// Unsigned payload in the fewest bytes, at least one, e.g. 2 gives {0x02} and 1000000 gives 0x0F
// 0x42 0x40.
inline Bytes uintElement(std::uint64_t elementID, std::uint64_t value) {
    int length = 1;
    while (length < 8 && (value >> (8 * length)) != 0)
        ++length;
    return element(elementID, bigEndian(value, length));
}

// Stores the bits of the double as eight big-endian bytes.
inline Bytes floatElement(std::uint64_t elementID, double value) {
    return element(elementID, bigEndian(std::bit_cast<std::uint64_t>(value), 8));
}

// Same as floatElement with four bytes for a float.
inline Bytes float32Element(std::uint64_t elementID, float value) {
    return element(elementID, bigEndian(std::bit_cast<std::uint32_t>(value), 4));
}

// Raw bytes of the string, with no terminator.
inline Bytes text(std::string_view value) {
    return Bytes(value.begin(), value.end());
}

inline Bytes stringElement(std::uint64_t elementID, std::string_view value) {
    return element(elementID, text(value));
}

// Element IDs used by the builders (as stored).
inline constexpr std::uint64_t ebmlHeaderID = 0x1A45DFA3, docTypeID = 0x4282, segmentID = 0x18538067,
                               infoID = 0x1549A966, timecodeScaleID = 0x2AD7B1, durationID = 0x4489,
                               tracksID = 0x1654AE6B, trackEntryID = 0xAE, trackNumberID = 0xD7,
                               trackTypeID = 0x83, codecIDID = 0x86, codecPrivateID = 0x63A2,
                               defaultDurationID = 0x23E383, videoID = 0xE0, pixelWidthID = 0xB0,
                               pixelHeightID = 0xBA, audioID = 0xE1, samplingFrequencyID = 0xB5,
                               channelsID = 0x9F, clusterID = 0x1F43B675, timecodeID = 0xE7,
                               simpleBlockID = 0xA3, blockGroupID = 0xA0, blockID = 0xA1,
                               blockDurationID = 0x9B, referenceBlockID = 0xFB, cuesID = 0x1C53BB6B,
                               voidID = 0xEC, tagsID = 0x1254C367;

// The header holds only a DocType child.
inline Bytes ebmlHeader(std::string_view docType = "matroska") {
    return element(ebmlHeaderID, stringElement(docTypeID, docType));
}

// Track type 1 with its number and codec; `extra` is appended last inside the entry.
inline Bytes videoTrackEntry(std::uint64_t number, std::string_view codecID, const Bytes& extra = {}) {
    return element(trackEntryID, join({uintElement(trackNumberID, number), uintElement(trackTypeID, 1),
                                       stringElement(codecIDID, codecID), extra}));
}

// Track type 2 with an Audio child holding the sampling rate and a fixed channel count of 2;
// `extra` comes last.
inline Bytes audioTrackEntry(std::uint64_t number, std::string_view codecID, double rate,
                             const Bytes& extra = {}) {
    return element(
        trackEntryID,
        join({uintElement(trackNumberID, number), uintElement(trackTypeID, 2),
              stringElement(codecIDID, codecID),
              element(audioID, join({floatElement(samplingFrequencyID, rate), uintElement(channelsID, 2)})),
              extra}));
}

// Laced payloads as they follow a block's flags byte: frame count − 1, sizes, data.
inline Bytes xiphLace(const std::vector<Bytes>& frames) {
    // Expects at least one frame, since the count byte is frames.size() − 1.
    Bytes out{static_cast<std::uint8_t>(frames.size() - 1)};
    // The last frame gets no size; a reader takes it as what is left.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        std::size_t size = frames[i].size();
        // Each size is written as 255s plus a remainder, e.g. 300 gives 255, 45 and exactly 255
        // gives 255, 0.
        while (size >= 255) {
            out.push_back(255);
            size -= 255;
        }
        out.push_back(static_cast<std::uint8_t>(size));
    }
    for (const auto& frame : frames)
        out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// A signed lace size difference in the shortest EBML form.
inline Bytes signedVint(std::int64_t difference) {
    // Takes the first length whose range ±(2^(7n−1) − 1) holds the difference and stores it offset
    // by that bias, e.g. −3 in one byte is 63 − 3 = 60, written 0xBC.
    for (int length = 1; length <= 8; ++length) {
        const std::int64_t bias = (std::int64_t{1} << (7 * length - 1)) - 1;
        if (difference >= -bias && difference <= bias)
            return vint(static_cast<std::uint64_t>(difference + bias), length);
    }
    // Reached only for differences outside the eight-byte range, giving no bytes.
    return {};
}

inline Bytes ebmlLace(const std::vector<Bytes>& frames) {
    Bytes out{static_cast<std::uint8_t>(frames.size() - 1)};
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        // The first size is unsigned; each later one, up to but not including the last frame, is
        // the signed difference from the previous frame's size.
        const Bytes size = i == 0 ? vint(frames[0].size())
                                  : signedVint(static_cast<std::int64_t>(frames[i].size()) -
                                               static_cast<std::int64_t>(frames[i - 1].size()));
        out.insert(out.end(), size.begin(), size.end());
    }
    for (const auto& frame : frames)
        out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

inline Bytes fixedLace(const std::vector<Bytes>& frames) {
    // Only the count is written, and the frames follow back to back, so they split evenly only
    // when all have the same size.
    Bytes out{static_cast<std::uint8_t>(frames.size() - 1)};
    for (const auto& frame : frames)
        out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// Block body: track number, signed relative time, flags, then the (laced) data.
inline Bytes blockBody(std::uint64_t track, std::int16_t relative, std::uint8_t flags, const Bytes& data) {
    // The relative time is stored as its 16-bit two's-complement form, e.g. −1 becomes 0xFF 0xFF;
    // the track number is a shortest vint.
    return join({vint(track), bigEndian(static_cast<std::uint16_t>(relative), 2), Bytes{flags}, data});
}

inline Bytes simpleBlock(std::uint64_t track, std::int16_t relative, std::uint8_t flags, const Bytes& data) {
    return element(simpleBlockID, blockBody(track, relative, flags, data));
}

// A whole file: EBML header, Segment with Info and Tracks, then the given clusters.
inline Bytes matroskaFile(const Bytes& tracks, const Bytes& rest, std::uint64_t timecodeScale = 1000000) {
    // The Segment gets an exact size covering Info, Tracks and `rest`, and Info holds only
    // TimecodeScale.
    return join(
        {ebmlHeader(), element(segmentID, join({element(infoID, uintElement(timecodeScaleID, timecodeScale)),
                                                element(tracksID, tracks), rest}))});
}

} // namespace quillmark::test::ebml
