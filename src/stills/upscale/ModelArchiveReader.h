#pragma once

// The ZIP reader that unpacks a downloaded model archive: it walks the local
// file headers (stored and raw-deflate entries, data descriptors with or
// without their signature) and never reads the central directory. Every
// entry is checked before it is written: its CRC-32, its full inflated size,
// a size cap, and a destination that stays inside the target folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillmark::ModelArchiveReader {

// Archives and entries above this are refused before anything is allocated.
inline constexpr std::uint64_t maximumBytes = std::uint64_t{1} << 30;

// Writes the archive's files into `folder`; returns how many were written.
// Throws LocalUpscalerError(realESRGANUnavailable, "The super-res model
// archive could not be unpacked.") for any fault of the archive, including
// one that writes no file; file-system errors pass through.
int unzip(const std::filesystem::path& archive, const std::filesystem::path& folder);

// Raw deflate data inflated to exactly `expectedSize` bytes; none unless the
// stream ends there.
std::optional<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> data,
                                                 std::uint32_t expectedSize);

// Not empty, not "__MACOSX…", not starting with "/", without "..".
bool isAcceptedEntryName(std::string_view name);

// True when `folder / name`, with symbolic links resolved as far as the path
// exists, lies strictly inside `folder`.
bool staysInside(const std::filesystem::path& folder, const std::filesystem::path& name);

struct DataDescriptor {
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
};

// The first signed data descriptor at or after `from` that fits the bytes.
std::optional<DataDescriptor> dataDescriptorSizes(std::span<const std::uint8_t> bytes, std::size_t from);

// The little-endian number at `at` (which the caller has bounds-checked).
std::uint32_t uint32(std::span<const std::uint8_t> bytes, std::size_t at);

} // namespace quillmark::ModelArchiveReader
