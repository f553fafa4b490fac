/*
 * Computes a file's SHA-256 with OpenSSL's EVP digest, streaming the file in 64 KiB reads. It
 * compares the result with an expected hexadecimal text after trimming blanks and lowering its
 * case.
 */
#include "platform/net/DownloadChecksum.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "platform/foundation/Text.h"
#include "platform/net/NetworkError.h"

namespace quillmark::net {

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Strips leading and trailing whitespace, so " ab\n" becomes "ab"; an all-blank text becomes
// empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string sha256HexOfFile(const std::filesystem::path& file) {
    const std::unique_ptr<std::FILE, FileClose> stream(std::fopen(file.c_str(), "rb"));
    const std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    const auto failed = [&] {
        return NetworkError(fmt::format("The checksum of {} could not be computed.", file.string()));
    };
    if (!stream || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw failed();
    std::array<unsigned char, 1 << 16> buffer{};
    // fread returns 0 both at end of file and on a read error, which ends the loop; the ferror
    // check below tells the two apart.
    while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), stream.get()))
        if (EVP_DigestUpdate(context.get(), buffer.data(), count) != 1)
            throw failed();
    if (std::ferror(stream.get()) != 0)
        throw failed();
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        throw failed();
    // Each digest byte becomes two lower-case digits, so the 32-byte SHA-256 digest gives the 64
    // characters that matchesSha256 compares against.
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

bool isSha256Hex(std::string_view text) {
    text = trimmed(text);
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool matchesSha256(const std::filesystem::path& file, std::string_view expected) {
    // The format check comes first, so a malformed expected text returns false without reading the
    // file; a well-formed one can still throw NetworkError when the file cannot be read.
    return isSha256Hex(expected) && sha256HexOfFile(file) == lowercased(trimmed(expected));
}

} // namespace quillmark::net
