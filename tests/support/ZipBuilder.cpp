/*
 * Writes ZIP bytes by hand for archive-reader tests. For each entry, zipArchive optionally
 * compresses the content with rawDeflate and takes the CRC-32 of the uncompressed content. It then
 * writes a little-endian local header, the name and the data, and a data descriptor when asked. An
 * empty end-of-central-directory record closes the archive.
 */
#include "support/ZipBuilder.h"

#include <stdexcept>

#include <zlib.h>

namespace quillmark::test {

namespace {

// ZIP fields are little-endian, so the low byte comes first.
void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

} // namespace

std::string rawDeflate(const std::string& bytes) {
    z_stream stream{};
    // Negative window bits (-15) select raw deflate with no zlib header or checksum.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The buffer is sized from deflateBound plus slack so one Z_FINISH call can finish the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Trims the buffer to the bytes actually written before the result is checked.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

std::string zipArchive(const std::vector<ZipEntry>& entries) {
    std::string out;
    for (const ZipEntry& entry : entries) {
        // Only method 8 is compressed. Every other method value keeps the content as is.
        const std::string data = entry.method == 8 ? rawDeflate(entry.content) : entry.content;
        // The CRC is computed over the uncompressed content unless a test supplies its own.
        const std::uint32_t crc = entry.crc.value_or(
            static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(entry.content.data()),
                                             static_cast<uInt>(entry.content.size()))));
        const std::uint32_t size =
            entry.uncompressedSize.value_or(static_cast<std::uint32_t>(entry.content.size()));
        const auto compressed = static_cast<std::uint32_t>(data.size());
        put32(out, 0x04034b50);
        // Version 20 is needed to extract. Flag bit 3 (0x08) marks that sizes and CRC follow the
        // data.
        put16(out, 20);
        put16(out, entry.descriptor ? 0x08 : 0);
        put16(out, entry.method);
        // Modification time and date are both zero.
        put32(out, 0);
        put32(out, entry.descriptor ? 0 : crc);
        put32(out, entry.descriptor ? 0 : compressed);
        put32(out, entry.descriptor ? 0 : size);
        put16(out, static_cast<std::uint32_t>(entry.name.size()));
        // No extra field, so the name is followed directly by the data.
        put16(out, 0);
        out += entry.name;
        out += data;
        if (entry.descriptor) {
            // The descriptor signature is optional in ZIP, so readers must accept both forms.
            if (entry.descriptorSignature)
                put32(out, 0x08074b50);
            put32(out, crc);
            put32(out, compressed);
            put32(out, size);
        }
    }
    put32(out, 0x06054b50);
    // After the signature, all counts, sizes, offsets and the comment length are zero (18 bytes).
    out += std::string(18, '\0');
    return out;
}

} // namespace quillmark::test
