/*
 * Reads big-endian fields and atom headers out of byte spans, giving zeros, empty codes or shorter
 * lists instead of reading past the data. atoms lists one level of atoms by their size fields,
 * findAtom and firstAtom search such a list, and timescale reads a header atom found that way.
 * readMovieHeader works on the file itself, stepping from one top-level header to the next until
 * it meets "moov", and returns that atom's bytes for the other functions to walk.
 */
#include "ingest/Mp4Atoms.h"

#include "platform/foundation/ReadOnlyFile.h"

#include <algorithm>
#include <vector>

namespace quillmark::MovieAudioRepair {

namespace {

std::uint64_t readBigEndian(Bytes data, std::size_t offset, std::size_t width) {
    // The width is compared with the bytes remaining after offset, not with offset + width, so a
    // huge offset cannot wrap around and pass the check.
    if (offset > data.size() || width > data.size() - offset)
        return 0;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | data[offset + i];
    return value;
}

} // namespace

std::uint16_t readU16(Bytes data, std::size_t offset) {
    return static_cast<std::uint16_t>(readBigEndian(data, offset, 2));
}
std::uint32_t readU32(Bytes data, std::size_t offset) {
    return static_cast<std::uint32_t>(readBigEndian(data, offset, 4));
}
std::uint64_t readU64(Bytes data, std::size_t offset) {
    return readBigEndian(data, offset, 8);
}

std::string readFourCC(Bytes data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < 4)
        return {};
    std::string code;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t byte = data[offset + i];
        // A single byte at or above 0x80 empties the whole code, so Atom::type holds four ASCII
        // characters or is empty.
        if (byte >= 0x80)
            return {};
        code.push_back(static_cast<char>(byte));
    }
    return code;
}

std::vector<Atom> atoms(Bytes data, std::size_t from, std::size_t to) {
    std::vector<Atom> list;
    const std::size_t limit = std::min(data.size(), to);
    std::size_t position = from;
    // Testing position <= limit first keeps limit - position from wrapping when `from` lies past
    // the data.
    while (position <= limit && limit - position >= 8) {
        const std::uint64_t declared = readU32(data, position);
        std::uint64_t size = declared;
        std::size_t header = 8;
        // Size 0 means the atom runs to the limit, and 1 means a 64-bit size follows the type and
        // the header grows to 16 bytes; sizes below the header length would never move position
        // forward, so they end the list.
        if (declared == 0) {
            size = limit - position;
        } else if (declared == 1) {
            if (limit - position < 16)
                break;
            size = readU64(data, position + 8);
            header = 16;
            if (size < 16)
                break;
        } else if (size < 8) {
            break;
        }
        if (size > limit - position)
            break;
        const std::size_t end = position + static_cast<std::size_t>(size);
        // Example: an atom at 100 declaring 24 gives start 100, end 124 and payload 108 to 124,
        // and the scan goes on at 124.
        list.push_back(Atom{readFourCC(data, position + 4), position, end, position + header, end});
        position = end;
    }
    return list;
}

std::optional<Atom> firstAtom(std::string_view type, const std::vector<Atom>& list) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Atom& atom) { return atom.type == type; });
    return found == list.end() ? std::nullopt : std::optional(*found);
}

std::optional<Atom> findAtom(std::string_view type, const std::vector<Atom>& list, Bytes data) {
    // Depth first in stored order, with a stack of its own: nested "wave" atoms
    // in damaged data must not run the thread out of stack.
    struct Level {
        std::vector<Atom> atoms;
        std::size_t next = 0;
    };
    std::vector<Level> stack;
    stack.push_back(Level{list, 0});
    while (!stack.empty()) {
        // level refers into stack and is not used after the push below, which may reallocate the
        // vector; the next turn takes back() afresh.
        Level& level = stack.back();
        if (level.next >= level.atoms.size()) {
            stack.pop_back();
            continue;
        }
        const Atom atom = level.atoms[level.next++];
        if (atom.type == type)
            return atom;
        // Only "wave" atoms are opened; other containers are searched at their own level alone,
        // and a match is returned before its children are looked at.
        if (atom.type == "wave")
            stack.push_back(Level{atoms(data, atom.payloadStart, atom.payloadEnd), 0});
    }
    return std::nullopt;
}

std::uint32_t timescale(const std::optional<Atom>& atom, Bytes data) {
    // The payload must hold 16 bytes or more. Version 0 has a 4-byte version and flags and two
    // 4-byte times before the time scale at 12; any other version byte means 8-byte times, moving
    // it to 20, where readU32 gives 0 if the payload is too short.
    if (!atom || atom->payloadEnd - atom->payloadStart <= 15)
        return 0;
    const bool longForm = data[atom->payloadStart] != 0;
    return readU32(data, atom->payloadStart + (longForm ? 20 : 12));
}

std::optional<std::vector<std::uint8_t>> readMovieHeader(const std::filesystem::path& url) {
    const ReadOnlyFile file(url);
    if (!file.isOpen())
        return std::nullopt;
    const auto fileSize = file.size();
    if (!fileSize || *fileSize < 8)
        return std::nullopt;

    std::uint64_t offset = 0;
    for (;;) {
        // Only the header bytes of each atom are read, so skipping a large media atom costs one
        // small read.
        const auto header = file.read(offset, 16);
        if (!header || header->size() < 8)
            return std::nullopt;
        const Bytes bytes(*header);
        const std::uint32_t declared = readU32(bytes, 0);
        const std::string type = readFourCC(bytes, 4);
        std::uint64_t size = declared;
        if (declared == 0) {
            size = *fileSize - offset;
            if (size < 8)
                return std::nullopt;
        } else if (declared == 1) {
            if (header->size() < 16)
                return std::nullopt;
            size = readU64(bytes, 8);
            if (size < 16)
                return std::nullopt;
        } else if (size < 8) {
            return std::nullopt;
        }

        if (type == "moov") {
            if (size > maxMovieAtomBytes)
                return std::nullopt;
            // Never more than the file holds, whatever the atom claims.
            const auto count = static_cast<std::size_t>(std::min(size, *fileSize - offset));
            return file.read(offset, count);
        }
        // An atom running past the end of the file, or leaving fewer than 8 bytes after it for
        // another header, means no "moov" can follow, so the search ends with none.
        if (size > *fileSize - offset || *fileSize - (offset + size) < 8)
            return std::nullopt;
        offset += size;
    }
}

} // namespace quillmark::MovieAudioRepair
