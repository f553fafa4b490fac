/*
 * Computes the 16-byte grant prefix with SHA-256 through OpenSSL's EVP interface. The input is the
 * path bytes, a zero byte, then the device and inode as big-endian 64-bit values; the first 16
 * bytes of the digest are kept. Any failed step throws std::runtime_error instead of returning a
 * partial prefix.
 */
#include <algorithm>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "platform/system/grants/GrantData.h"

namespace quillmark {

namespace {

// Always writes all 8 bytes, matching the 64-bit fields in the header's digest description.
void appendBigEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

std::array<std::uint8_t, 16> grantDigest(const GrantData& grant) {
    std::vector<std::uint8_t> input(grant.path.begin(), grant.path.end());
    // The zero byte marks where the path ends and the numbers begin; decodeGrant refuses paths
    // containing a zero byte.
    input.push_back(0);
    appendBigEndian(input, grant.identity.device);
    appendBigEndian(input, grant.identity.inode);

    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The unique_ptr frees the context on every exit, including the throw below.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The length < 16 check ensures the copy of 16 bytes below reads only bytes the digest
    // actually wrote.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), input.data(), input.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length < 16)
        throw std::runtime_error("The access grant could not be sealed: SHA-256 is not available.");

    std::array<std::uint8_t, 16> prefix{};
    std::copy_n(digest.begin(), prefix.size(), prefix.begin());
    return prefix;
}

} // namespace quillmark
