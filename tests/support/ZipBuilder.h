#pragma once

// ZIP archives built byte by byte for the model archive reader: local file
// headers with stored or raw-deflate data, optional data descriptors (with
// or without their signature), and sizes or checksums that may lie.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmark::test {

struct ZipEntry {
    ZipEntry(std::string name, std::string content, std::uint16_t method = 8, bool descriptor = false,
             bool descriptorSignature = true, std::optional<std::uint32_t> crc = {},
             std::optional<std::uint32_t> uncompressedSize = {})
        : name(std::move(name)), content(std::move(content)), method(method), descriptor(descriptor),
          descriptorSignature(descriptorSignature), crc(crc), uncompressedSize(uncompressedSize) {}

    std::string name;
    std::string content;
    std::uint16_t method = 8; // 0 stored, 8 deflate; any other value is written as given (data stored)
    bool descriptor = false;  // sizes and CRC after the data, zero in the header
    bool descriptorSignature = true;
    std::optional<std::uint32_t> crc;              // a wrong CRC-32 when set
    std::optional<std::uint32_t> uncompressedSize; // a claimed size when set
};

// The entries' local headers and data, then an end-of-central-directory
// record (the reader never needs the central directory itself).
std::string zipArchive(const std::vector<ZipEntry>& entries);

// Raw deflate of the bytes.
std::string rawDeflate(const std::string& bytes);

} // namespace quillmark::test
