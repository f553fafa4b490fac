/*
 * Pins the byte layout of an encoded grant. The first 16 bytes are the leading half of a SHA-256
 * over the path, a zero byte, and the two identity numbers as 8-byte big-endian values. Byte 16
 * holds grantFormatVersion. decodeGrant must give back the same GrantData for good bytes, and
 * nothing for bytes that are damaged, shortened or lengthened.
 */
#include <QCryptographicHash>
#include <gtest/gtest.h>

#include "platform/system/grants/GrantData.h"

namespace quillmark {
namespace {

TEST(GrantData, RoundTripsAndStartsWithTheSha256OfPathAndIdentity) {
    // The path includes a non-ASCII dash, so the UTF-8 bytes of the path itself are what get
    // hashed.
    const GrantData grant{"/home/studio/Masters/Wedding – Final.mov", {0x0102030405060708ULL, 987654321ULL}};
    const auto bytes = encodeGrant(grant);
    ASSERT_EQ(decodeGrant(bytes), grant);

    QByteArray input = QByteArray::fromStdString(grant.path);
    input.append('\0');
    input.append(QByteArray::fromHex("0102030405060708"));
    // 987654321 written as 8 big-endian bytes is 00 00 00 00 3a de 68 b1.
    input.append(QByteArray::fromHex("000000003ade68b1"));
    const QByteArray expected = QCryptographicHash::hash(input, QCryptographicHash::Sha256).left(16);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), 16), expected);
    EXPECT_EQ(bytes[16], grantFormatVersion);

    // Another file (same path, other inode) never shares the prefix.
    GrantData other = grant;
    // Changing only the inode must change the digest, so a grant can never match a different file
    // at the same path.
    other.identity.inode += 1;
    EXPECT_FALSE(std::equal(bytes.begin(), bytes.begin() + 16, encodeGrant(other).begin()));
}

TEST(GrantData, RefusesBytesThatAreNotAWholeUndamagedGrant) {
    const auto good = encodeGrant(GrantData{"/srv/media/song.flac", {42, 7}});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Returns a copy of the good bytes with the lowest bit of one byte flipped.
    auto flipped = [&](std::size_t index) {
        auto bytes = good;
        bytes[index] ^= 0x01;
        return bytes;
    };
    // The truncated and extended copies are one byte shorter and one byte longer than the good
    // bytes.
    const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    auto extended = good;
    extended.push_back('x');
    for (const Case& c : {
             // Each flip lands in the region its case is named after. Whichever part is hit, and
             // for any wrong length, decoding must give nothing.
             Case{"empty", {}},
             Case{"digest byte", flipped(3)},
             Case{"version", flipped(16)},
             Case{"device", flipped(20)},
             Case{"inode", flipped(32)},
             Case{"path length", flipped(36)},
             Case{"path byte", flipped(good.size() - 1)},
             Case{"truncated", truncated},
             Case{"extended", extended},
             Case{"foreign bytes", std::vector<std::uint8_t>(64, 0xAB)},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeGrant(c.bytes), std::nullopt);
    }
}

} // namespace
} // namespace quillmark
