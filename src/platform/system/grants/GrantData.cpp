/*
 * Turns a GrantData into the byte layout described in its header and parses such bytes back. The
 * 16-byte prefix from grantDigest serves as both a tag and an integrity check. encodeGrant writes
 * the digest, then the version, device, inode, path length and path. decodeGrant checks the size,
 * version and length before reading any field, then recomputes the digest from the decoded fields
 * and compares it with the stored prefix, so a changed byte anywhere makes it return nullopt.
 */
#include "platform/system/grants/GrantData.h"

#include <algorithm>

namespace quillmark {

namespace {

// 16 digest + 1 version + 8 device + 8 inode + 4 length = 37, the offset where the path bytes
// begin.
constexpr std::size_t headerSize = 16 + 1 + 8 + 8 + 4;

// Writes only the low byteCount bytes of value, most significant first, so value 0x0102 with
// byteCount 4 becomes 00 00 01 02.
void appendBigEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int byteCount) {
    for (int shift = (byteCount - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Folds the bytes in most-significant first; callers pass 4 or 8 bytes, which fits the 64-bit
// result.
std::uint64_t readBigEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::uint8_t byte : bytes)
        value = (value << 8) | byte;
    return value;
}

} // namespace

std::vector<std::uint8_t> encodeGrant(const GrantData& grant) {
    const auto digest = grantDigest(grant);
    // The digest seeds the vector, so it occupies bytes 0-15 before the version byte is appended.
    std::vector<std::uint8_t> bytes(digest.begin(), digest.end());
    bytes.reserve(headerSize + grant.path.size());
    bytes.push_back(grantFormatVersion);
    appendBigEndian(bytes, grant.identity.device, 8);
    appendBigEndian(bytes, grant.identity.inode, 8);
    appendBigEndian(bytes, grant.path.size(), 4);
    bytes.insert(bytes.end(), grant.path.begin(), grant.path.end());
    return bytes;
}

std::optional<GrantData> decodeGrant(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < headerSize || bytes[16] != grantFormatVersion)
        return std::nullopt;
    // Bytes 33-36 hold the length; it is checked before any field is read.
    const std::uint64_t pathLength = readBigEndian(bytes.subspan(33, 4));
    // An empty path is rejected, and the size must match exactly, so extra or missing bytes fail:
    // a path "/a" needs 37 + 2 = 39 bytes.
    if (pathLength == 0 || bytes.size() != headerSize + pathLength)
        return std::nullopt;

    GrantData grant;
    grant.identity.device = readBigEndian(bytes.subspan(17, 8));
    grant.identity.inode = readBigEndian(bytes.subspan(25, 8));
    grant.path.assign(bytes.begin() + headerSize, bytes.end());
    // A path holding a zero byte is refused.
    if (grant.path.find('\0') != std::string::npos)
        return std::nullopt;

    const auto digest = grantDigest(grant);
    // Compares the recomputed digest with bytes 0-15, so damage to either the fields or the prefix
    // leads to nullopt.
    if (!std::equal(digest.begin(), digest.end(), bytes.begin()))
        return std::nullopt;
    return grant;
}

} // namespace quillmark
