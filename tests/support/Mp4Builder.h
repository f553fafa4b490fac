/*
 * Builds MP4/QuickTime atoms as byte vectors for parser tests. Each builder returns a complete
 * atom whose 32-bit big-endian size counts its own header, so the results nest by passing one
 * builder's output as another's payload. A typical file is
 * moov(soundTrak(join({stsd(soundEntry(...)), stsz(...), stsc(...), stco(...)}))). The fixed-size
 * fields are written zero unless a test needs them.
 */
#pragma once

// Small builders for hand-made MP4/QuickTime atoms in tests.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "support/ByteJoin.h"

namespace quillmark::test::mp4 {

using test::Bytes;
using test::join;

// Writes the low `length` bytes, most significant first, so be(0x0102, 3) gives 00 01 02. Higher
// bytes are dropped.
inline Bytes be(std::uint64_t value, int length) {
    Bytes out;
    for (int i = length - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}
inline Bytes u16(std::uint64_t value) {
    return be(value, 2);
}
inline Bytes u32(std::uint64_t value) {
    return be(value, 4);
}
inline Bytes u64(std::uint64_t value) {
    return be(value, 8);
}
inline Bytes code(std::string_view fourCC) {
    return Bytes(fourCC.begin(), fourCC.end());
}

inline Bytes atom(std::string_view type, const Bytes& payload) {
    // The size counts the 4-byte size and the 4-byte type, so a 10-byte payload gets size 18.
    return join({u32(payload.size() + 8), code(type), payload});
}
// The 64-bit size form (size field 1).
inline Bytes atom64(std::string_view type, const Bytes& payload) {
    // With size 1, the real size follows the type as 64 bits and counts a 16-byte header, so a
    // 10-byte payload records 26.
    return join({u32(1), code(type), u64(payload.size() + 16), payload});
}
inline Bytes fullAtom(std::string_view type, std::uint8_t version, const Bytes& payload) {
    // A full atom's payload starts with the version byte and three zero flag bytes.
    return atom(type, join({Bytes{version, 0, 0, 0}, payload}));
}

// Movie or media header with a time scale (version 0 or 1 layout).
inline Bytes mvhd(std::uint32_t timescale) {
    // Version 0 layout: creation time, modification time, time scale, duration. Only the scale is
    // set.
    return fullAtom("mvhd", 0, join({u32(0), u32(0), u32(timescale), u32(0)}));
}
inline Bytes mdhd(std::uint32_t timescale, std::uint8_t version = 0) {
    // Version 1 widens the creation and modification times and the duration to 64 bits. The
    // trailing 32 bits are zero in both layouts.
    if (version == 1)
        return fullAtom("mdhd", 1, join({u64(0), u64(0), u32(timescale), u64(0), u32(0)}));
    return fullAtom("mdhd", 0, join({u32(0), u32(0), u32(timescale), u32(0), u32(0)}));
}
inline Bytes hdlr(std::string_view handler) {
    // The handler type comes after a zero field and is followed by three zero fields and an empty,
    // zero-terminated name.
    return fullAtom("hdlr", 0, join({u32(0), code(handler), u32(0), u32(0), u32(0), Bytes{0}}));
}

// An "esds" atom: ES descriptor holding a decoder configuration with the object
// type and, when given, a decoder-specific configuration.
inline Bytes esds(std::uint8_t objectType, const Bytes& specific = {}) {
    // Each descriptor is a tag byte and a one-byte length, so a descriptor's content must stay
    // under 256 bytes for its length byte to hold it.
    Bytes config = join({Bytes{objectType, 0x15, 0, 0, 0}, u32(128000), u32(128000)});
    if (!specific.empty())
        config = join({config, Bytes{0x05, static_cast<std::uint8_t>(specific.size())}, specific});
    const Bytes decoder = join({Bytes{0x04, static_cast<std::uint8_t>(config.size())}, config});
    // The ES descriptor holds three bytes, then the decoder configuration descriptor, then a
    // three-byte tag-6 descriptor.
    const Bytes es = join({Bytes{0x00, 0x01, 0x00}, decoder, Bytes{0x06, 0x01, 0x02}});
    return fullAtom("esds", 0, join({Bytes{0x03, static_cast<std::uint8_t>(es.size())}, es}));
}

// A sound sample entry (version 0 unless given) with its child atoms.
inline Bytes soundEntry(std::string_view format, std::uint16_t channels, std::uint32_t rate,
                        const Bytes& children = {}, std::uint16_t version = 0) {
    // The sample rate is written in 16.16 fixed point, so 44100 becomes 44100 << 16. Widening to
    // 64 bits first keeps the shift from overflowing a 32-bit value.
    Bytes body = join({Bytes(6, 0), u16(1), u16(version), u16(0), u32(0), u16(channels), u16(16), u16(0),
                       u16(0), u32(std::uint64_t{rate} << 16)});
    // Version 1 appends four 32-bit fields and version 2 appends 36 zero bytes. Any other version
    // gets only the base fields, even though the version number is still written.
    if (version == 1)
        body = join({body, u32(1024), u32(0), u32(0), u32(2)});
    if (version == 2)
        body = join({body, Bytes(36, 0)});
    return atom(format, join({body, children}));
}

inline Bytes stsd(const Bytes& entry) {
    return fullAtom("stsd", 0, join({u32(1), entry}));
}
// A shared sample size with a count and no per-sample table.
inline Bytes stszCommon(std::uint32_t size, std::uint32_t count) {
    return fullAtom("stsz", 0, join({u32(size), u32(count)}));
}
inline Bytes stsz(const std::vector<std::uint32_t>& sizes) {
    // A shared size of 0 means a table follows with one 32-bit size per sample.
    Bytes body = join({u32(0), u32(sizes.size())});
    for (const auto size : sizes)
        body = join({body, u32(size)});
    return fullAtom("stsz", 0, body);
}
inline Bytes stco(const std::vector<std::uint32_t>& offsets) {
    // The entry count is followed by 32-bit chunk offsets. co64 has the same layout with 64-bit
    // offsets.
    Bytes body = u32(offsets.size());
    for (const auto offset : offsets)
        body = join({body, u32(offset)});
    return fullAtom("stco", 0, body);
}
inline Bytes co64(const std::vector<std::uint64_t>& offsets) {
    Bytes body = u32(offsets.size());
    for (const auto offset : offsets)
        body = join({body, u64(offset)});
    return fullAtom("co64", 0, body);
}
// Entries of (first chunk, samples per chunk).
inline Bytes stsc(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
    Bytes body = u32(entries.size());
    for (const auto& [first, perChunk] : entries)
        body = join({body, u32(first), u32(perChunk), u32(1)});
    return fullAtom("stsc", 0, body);
}
// Entries of (segment duration, media time); version 0 or 1.
inline Bytes elst(const std::vector<std::pair<std::uint64_t, std::int64_t>>& entries,
                  std::uint8_t version = 0) {
    Bytes body = u32(entries.size());
    for (const auto& [duration, time] : entries) {
        if (version == 1)
            body = join({body, u64(duration), u64(static_cast<std::uint64_t>(time)), u32(0x00010000)});
        else
            body = join({body, u32(duration), u32(static_cast<std::uint32_t>(time)), u32(0x00010000)});
    }
    // Comes back already wrapped in "edts", ready to pass as soundTrak's edts argument.
    return atom("edts", fullAtom("elst", version, body));
}

// A sound track: "trak" > ["edts"] "mdia" > "mdhd" "hdlr" "minf" > "stbl" > tables.
inline Bytes soundTrak(const Bytes& stblChildren, std::uint32_t mediaScale = 48000, const Bytes& edts = {},
                       std::string_view handler = "soun") {
    // An empty edts adds no bytes, so the track then has no edit list. When given, it comes before
    // "mdia".
    return atom("trak", join({edts, atom("mdia", join({mdhd(mediaScale), hdlr(handler),
                                                       atom("minf", atom("stbl", stblChildren))}))}));
}

inline Bytes moov(const Bytes& children, std::uint32_t movieScale = 600) {
    // The movie header always comes first, followed by the given children in order.
    return atom("moov", join({mvhd(movieScale), children}));
}

} // namespace quillmark::test::mp4
