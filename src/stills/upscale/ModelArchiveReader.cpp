/*
 * Extracts a ZIP archive of model files by walking its local entries from the start, never reading
 * the central directory. unzip loads the whole file and parses each local header, getting sizes
 * stored after the data through the descriptor helpers. It inflates or copies the data, checks its
 * CRC-32 and writes it under the target folder. Names must pass isAcceptedEntryName and
 * staysInside first, and malformed input throws the Real-ESRGAN-unavailable error with the
 * archive-unreadable detail.
 */
#include "stills/upscale/ModelArchiveReader.h"

#include <string>

#include <QString>
#include <zlib.h>

#include "platform/foundation/AtomicFile.h"
#include "stills/upscale/LocalUpscalerError.h"

namespace quillmark::ModelArchiveReader {

namespace fs = std::filesystem;

namespace {

// Record signatures are read as little-endian words; headerSize is the fixed part of a local
// header before the name.
constexpr std::uint32_t localHeader = 0x04034b50;
constexpr std::uint32_t centralHeader = 0x02014b50;
constexpr std::uint32_t endOfCentral = 0x06054b50;
constexpr std::uint32_t descriptorSignature = 0x08074b50;
constexpr std::size_t headerSize = 30;

[[noreturn]] void unreadable() {
    throw LocalUpscalerError::realESRGANUnavailable(UpscaleDetail::archiveUnreadable);
}

std::uint16_t uint16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t crcOf(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // crc32 takes a uInt length, so the bytes go in pieces of at most 2^30; an empty span
        // gives the initial value 0.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1U << 30));
        crc = crc32(crc, bytes.data() + done, chunk);
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

std::vector<std::uint8_t> readArchive(const fs::path& archive) {
    // The size is checked before reading, so an oversized file is never loaded.
    const std::uintmax_t size = fs::file_size(archive);
    if (size > maximumBytes)
        unreadable();
    const std::string contents = readFileContents(archive);
    return {contents.begin(), contents.end()};
}

// Where a raw deflate stream that starts the bytes ends, found by inflating
// it into a scratch buffer; none when it does not end or would inflate past
// the size cap.
std::optional<std::size_t> deflatedLength(std::span<const std::uint8_t> bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return std::nullopt;
    // The 64 KiB buffer is overwritten on each pass; only the input consumed by the time the
    // stream ends is wanted.
    std::vector<std::uint8_t> scratch(1 << 16);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), maximumBytes));
    int result = Z_OK;
    // Ends at the stream's end, on an error, on exhausted input, or once output passes
    // maximumBytes.
    while (result == Z_OK && stream.total_out <= maximumBytes) {
        stream.next_out = scratch.data();
        stream.avail_out = static_cast<uInt>(scratch.size());
        result = ::inflate(&stream, Z_NO_FLUSH);
    }
    const std::size_t consumed = stream.total_in;
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return consumed;
}

} // namespace

std::uint32_t uint32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::optional<DataDescriptor> dataDescriptorSizes(std::span<const std::uint8_t> bytes, std::size_t from) {
    // Needs 16 bytes from the match: the signature and the three words after it.
    for (std::size_t i = from; i + 16 <= bytes.size(); ++i)
        if (uint32(bytes, i) == descriptorSignature)
            return DataDescriptor{uint32(bytes, i + 4), uint32(bytes, i + 8), uint32(bytes, i + 12)};
    return std::nullopt;
}

bool isAcceptedEntryName(std::string_view name) {
    // Example: "weights/model.onnx" passes; "", "/x", "__MACOSX/x" and "a/../b" fail, as does any
    // name with two dots in a row.
    return !name.empty() && !name.starts_with("__MACOSX") && !name.starts_with("/") &&
           name.find("..") == std::string_view::npos;
}

bool staysInside(const fs::path& folder, const fs::path& name) {
    std::error_code error;
    // weakly_canonical resolves links in the parts that exist, so a link leading out changes the
    // prefix compared below.
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path target = fs::weakly_canonical(folder / name, error);
    if (error)
        return false;
    auto r = root.begin();
    auto t = target.begin();
    for (; r != root.end(); ++r, ++t) {
        // Example: folder /m and name a/b give /m/a/b, which matches /m and then has the non-empty
        // a, so it stays inside; name "." gives /m and fails.
        if (r->empty() && std::next(r) == root.end())
            break; // a trailing separator of the root
        if (t == target.end() || *r != *t)
            return false;
    }
    return t != target.end() && !t->empty();
}

std::optional<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> data,
                                                 std::uint32_t expectedSize) {
    if (expectedSize > maximumBytes)
        return std::nullopt;
    // At least one byte, so an empty entry still gives zlib a real buffer; the resize below trims
    // it back.
    std::vector<std::uint8_t> output(std::max<std::size_t>(expectedSize, 1));
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    // One Z_FINISH call with exactly the room expected: a stream that does not end within that
    // room, or ends short of it, is refused.
    const int result = ::inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != expectedSize)
        return std::nullopt;
    output.resize(expectedSize);
    return output;
}

int unzip(const fs::path& archive, const fs::path& folder) {
    const std::vector<std::uint8_t> bytes = readArchive(archive);
    const std::span<const std::uint8_t> all(bytes);
    // Only an archive that starts with a local header is read.
    if (all.size() < headerSize || uint32(all, 0) != localHeader)
        unreadable();
    int written = 0;
    std::size_t p = 0;
    while (true) {
        // ZIP local header fields at their fixed offsets.
        const std::uint8_t flags = all[p + 6];
        const std::uint16_t method = uint16(all, p + 8);
        std::uint32_t crc = uint32(all, p + 14);
        std::uint32_t compressedSize = uint32(all, p + 18);
        std::uint32_t uncompressedSize = uint32(all, p + 22);
        const std::size_t nameLength = uint16(all, p + 26);
        const std::size_t extraLength = uint16(all, p + 28);
        const std::size_t nameEnd = p + headerSize + nameLength;
        const std::size_t dataStart = nameEnd + extraLength;
        if (nameEnd > all.size() || dataStart > all.size())
            unreadable();
        const std::string name = QString::fromUtf8(reinterpret_cast<const char*>(all.data() + p + headerSize),
                                                   static_cast<qsizetype>(nameLength))
                                     .toStdString();
        // Flag bit 3 means the CRC and sizes follow the data in a descriptor, so the header may
        // hold zeros.
        const bool describedAfter = (flags & 0x08) != 0;
        if (describedAfter && compressedSize == 0) {
            // A deflate stream shows where it ends, so its descriptor is found
            // with or without a signature; stored data needs the signature.
            std::optional<DataDescriptor> descriptor;
            const std::optional<std::size_t> length =
                method == 8 ? deflatedLength(all.subspan(dataStart)) : std::nullopt;
            if (length) {
                const std::size_t at = dataStart + *length;
                const bool signed_ = at + 16 <= all.size() && uint32(all, at) == descriptorSignature;
                const std::size_t fields = signed_ ? at + 4 : at;
                if (fields + 12 <= all.size())
                    descriptor =
                        DataDescriptor{uint32(all, fields), uint32(all, fields + 4), uint32(all, fields + 8)};
            } else {
                // With no deflate end found (stored data, or a stream that does not end within the
                // cap), the descriptor signature is searched for.
                descriptor = dataDescriptorSizes(all, dataStart);
            }
            if (!descriptor)
                unreadable();
            compressedSize = descriptor->compressedSize;
            uncompressedSize = descriptor->uncompressedSize;
        }
        const std::size_t dataEnd = dataStart + compressedSize;
        if (dataEnd > all.size())
            unreadable();
        std::size_t next = dataEnd;
        // Every described-after entry takes its CRC from the descriptor, read past the signature
        // when one is present; the next header follows the descriptor's 12 or 16 bytes.
        if (describedAfter) {
            const bool signed_ = dataEnd + 4 <= all.size() && uint32(all, dataEnd) == descriptorSignature;
            const std::size_t crcAt = signed_ ? dataEnd + 4 : dataEnd;
            if (crcAt + 4 > all.size())
                unreadable();
            crc = uint32(all, crcAt);
            next = dataEnd + (signed_ ? 16 : 12);
        }
        if (uncompressedSize > maximumBytes)
            unreadable();
        // A refused name skips the entry, but its sizes were still needed to reach the next
        // header.
        if (isAcceptedEntryName(name) && staysInside(folder, name)) {
            const std::span<const std::uint8_t> data = all.subspan(dataStart, compressedSize);
            std::vector<std::uint8_t> content;
            // Method 8 is deflate and 0 is stored; any other method throws, even for an accepted
            // name.
            if (method == 8) {
                std::optional<std::vector<std::uint8_t>> inflated = inflate(data, uncompressedSize);
                if (!inflated)
                    unreadable();
                content = std::move(*inflated);
            } else if (method == 0) {
                if (compressedSize != uncompressedSize)
                    unreadable();
                content.assign(data.begin(), data.end());
            } else {
                unreadable();
            }
            const fs::path destination = folder / name;
            // Also makes a directory entry's folder: "dir/" gives folder/dir/, whose parent is
            // folder/dir.
            fs::create_directories(destination.parent_path());
            // Directory entries are neither CRC-checked nor counted.
            if (!name.ends_with('/')) {
                if (crcOf(content) != crc)
                    unreadable();
                // The folders just made may not lead out through a link either.
                if (!staysInside(folder, name))
                    unreadable();
                writeFileAtomically(
                    destination,
                    std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
                ++written;
            }
        }
        p = next;
        // p > size is tested first so that size - p cannot wrap; fewer bytes than a header end the
        // walk.
        if (p > all.size() || all.size() - p < headerSize)
            break;
        const std::uint32_t signature = uint32(all, p);
        // The central directory or end record follows the last local entry.
        if (signature == centralHeader || signature == endOfCentral)
            break;
        if (signature != localHeader)
            unreadable();
    }
    // If every entry was refused or was a directory, nothing is written, and that counts as
    // unreadable.
    if (written == 0)
        unreadable();
    return written;
}

} // namespace quillmark::ModelArchiveReader
