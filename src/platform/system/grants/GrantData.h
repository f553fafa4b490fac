#pragma once

// The bytes of an access grant. A grant names one file by its canonical path
// and by the identity (device and inode) the file had when it was granted:
//
//   bytes  0-15  first 16 bytes of SHA-256 over path, a zero byte, device and
//                inode (both big-endian 64-bit), so different files never
//                share a prefix and damaged bytes are noticed
//   byte  16     format version (1)
//   bytes 17-24  device, big-endian
//   bytes 25-32  inode, big-endian
//   bytes 33-36  length of the path in bytes, big-endian
//   bytes 37-    the path's bytes

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillmark {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct GrantData {
    std::string path; // canonical, absolute
    FileIdentity identity;

    bool operator==(const GrantData&) const = default;
};

inline constexpr std::uint8_t grantFormatVersion = 1;

// The 16-byte prefix of a grant.
std::array<std::uint8_t, 16> grantDigest(const GrantData& grant);

std::vector<std::uint8_t> encodeGrant(const GrantData& grant);

// std::nullopt for bytes that are not a whole, undamaged grant of a known version.
std::optional<GrantData> decodeGrant(std::span<const std::uint8_t> bytes);

} // namespace quillmark
