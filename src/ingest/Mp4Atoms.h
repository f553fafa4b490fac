#pragma once

// ISO-BMFF / QuickTime atoms: the top-level scan for the movie atom of a file
// and the walk of the atoms inside it. Every read is checked against the bytes at
// hand, so damaged data never reads past them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillmark::MovieAudioRepair {

using Bytes = std::span<const std::uint8_t>;

// The movie atom is read whole; a larger one is refused.
inline constexpr std::uint64_t maxMovieAtomBytes = 67108864; // 64 MiB

struct Atom {
    std::string type;                             // four ASCII characters; empty when they are not ASCII
    std::size_t start = 0, end = 0;               // whole atom, header included
    std::size_t payloadStart = 0, payloadEnd = 0; // after the 8- or 16-byte header
    bool operator==(const Atom&) const = default;
};

// Big-endian reads; 0 (or an empty code) when the bytes lie beyond the data.
std::uint16_t readU16(Bytes data, std::size_t offset);
std::uint32_t readU32(Bytes data, std::size_t offset);
std::uint64_t readU64(Bytes data, std::size_t offset);
std::string readFourCC(Bytes data, std::size_t offset);

// Atoms lying in [from, min(to, data size)); the first malformed one ends the list.
std::vector<Atom> atoms(Bytes data, std::size_t from, std::size_t to);
// The first atom of a type in a list, also looking inside "wave" atoms.
std::optional<Atom> findAtom(std::string_view type, const std::vector<Atom>& list, Bytes data);
// The first atom of a type in a list, without looking deeper.
std::optional<Atom> firstAtom(std::string_view type, const std::vector<Atom>& list);
// Time scale of an "mvhd" or "mdhd" atom; 0 without one.
std::uint32_t timescale(const std::optional<Atom>& atom, Bytes data);

// The complete "moov" atom of a file, header included; none when the file cannot
// be read, has a malformed top-level atom before it, has none, or it passes 64 MiB.
std::optional<std::vector<std::uint8_t>> readMovieHeader(const std::filesystem::path& url);

} // namespace quillmark::MovieAudioRepair
