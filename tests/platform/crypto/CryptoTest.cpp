/*
 * Checks SHA-256, PBKDF2-SHA256 and AES-GCM against fixed vectors and round trips. Outputs are
 * turned into lowercase hex text for comparison. Sealed boxes are laid out as a 12-byte nonce,
 * then the ciphertext, then a 16-byte tag.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/AesGcm.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/Pbkdf2.h"
#include "platform/crypto/RandomBytes.h"
#include "platform/crypto/Sha256.h"

namespace quillmark {
namespace {

// Accepts any range of bytes and writes two digits per byte, high nibble first; byte 0xA5 becomes
// "a5".
std::string hex(const auto& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        constexpr const char* digits = "0123456789abcdef";
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// Copies the characters as bytes, without any terminator.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Reads two digits at a time. The loop needs i + 1 < size, so an odd trailing digit is ignored,
// and std::stoi throws on a pair that is not hex.
std::vector<std::uint8_t> bytesOfHex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return bytes;
}

TEST(CryptoTest, Sha256MatchesTheStandardDigests) {
    // printf '%s' TEXT | sha256sum
    EXPECT_EQ(hex(crypto::sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Even empty input yields a full 32-byte digest.
    EXPECT_EQ(hex(crypto::sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CryptoTest, Pbkdf2MatchesTheOpenSslCommand) {
    // openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt pass:… -kdfopt salt:… -kdfopt iter:N PBKDF2
    struct Case {
        std::string password;
        std::vector<std::uint8_t> salt;
        std::uint32_t iterations;
        const char* key;
    };
    const std::vector<Case> cases{
        {"password", bytesOf("salt"), 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", bytesOf("salt"), 4096,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        // The share's own shape: prefix and passcode, 16-byte salt, 600 000 rounds.
        {"tallowfin.gates.k4\nabc", bytesOfHex("000102030405060708090a0b0c0d0e0f"), 600'000,
         "534982652b7e0e808d2a85673972db77876be32b3b47bf9f03eda98ae88f62f0"},
    };
    // Tags each failure with the case's iteration count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iterations);
        // Each case asks for 32 bytes of key, compared as 64 hex digits.
        EXPECT_EQ(hex(crypto::pbkdf2Sha256(bytesOf(c.password), c.salt, c.iterations, 32)), c.key);
    }
    // Zero iterations are refused with a throw rather than returning a key.
    EXPECT_THROW(crypto::pbkdf2Sha256(bytesOf("password"), bytesOf("salt"), 0, 32), crypto::CryptoError);
}

TEST(CryptoTest, AesGcmOpensTheStandardVectorInTheWebCryptoLayout) {
    // All-zero key, nonce and block: the published GCM vector, as nonce ‖ ciphertext ‖ tag.
    const std::vector<std::uint8_t> key(32, 0);
    // Twelve nonce bytes, sixteen ciphertext bytes and a sixteen-byte tag: 44 bytes in all.
    const auto box = bytesOfHex("000000000000000000000000"
                                "cea7403d4d606b6e074ec5d3baf39d18"
                                "d0d1c8a799996bf0265b98b5d48ab919");
    EXPECT_EQ(crypto::aesGcmOpen(key, box), std::vector<std::uint8_t>(16, 0));
}

TEST(CryptoTest, AesGcmSealsUnderFreshNoncesAndRefusesAnyChangedByte) {
    const auto key = crypto::randomBytes(32);
    const auto plaintext = bytesOf("a picture's bytes");
    const auto box = crypto::aesGcmSeal(key, plaintext);
    // A 12-byte nonce, the 17 plaintext bytes and a 16-byte tag make 45 bytes.
    ASSERT_EQ(box.size(), 12 + plaintext.size() + 16);
    EXPECT_EQ(crypto::aesGcmOpen(key, box), plaintext);
    EXPECT_NE(crypto::aesGcmSeal(key, plaintext), box) << "every seal draws a new nonce";
    // An empty plaintext opens to an empty vector, not to nullopt.
    EXPECT_EQ(crypto::aesGcmOpen(key, crypto::aesGcmSeal(key, {})), std::vector<std::uint8_t>());

    // Flips one bit in the nonce, in the first ciphertext byte and in the last tag byte. Each
    // change must make opening fail.
    for (const std::size_t at : {std::size_t{0}, std::size_t{12}, box.size() - 1}) { // nonce, ciphertext, tag
        SCOPED_TRACE(at);
        auto flipped = box;
        flipped[at] ^= 0x01;
        EXPECT_EQ(crypto::aesGcmOpen(key, flipped), std::nullopt);
    }
    // A different key opens nothing.
    EXPECT_EQ(crypto::aesGcmOpen(crypto::randomBytes(32), box), std::nullopt);
    // 27 bytes is shorter than a nonce and tag together (28), and opening returns nullopt instead
    // of throwing.
    EXPECT_EQ(crypto::aesGcmOpen(key, std::vector<std::uint8_t>(box.begin(), box.begin() + 27)),
              std::nullopt);
    // A key of 16 bytes is refused with a CryptoError when sealing.
    EXPECT_THROW(crypto::aesGcmSeal(std::vector<std::uint8_t>(16, 0), plaintext), crypto::CryptoError);
}

} // namespace
} // namespace quillmark
