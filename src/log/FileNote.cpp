/*
 * Builds the short file note of the failure log from the file system alone. It reports a missing
 * file, an empty one, or the size and lowercased extension. For .mp4, .mov and .m4v it appends one
 * result from a walk over at most 16 top-level boxes.
 */
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "log/FailureTexts.h"
#include "log/StudioLog.h"
#include "platform/foundation/ReadOnlyFile.h"
#include "platform/foundation/Text.h"

namespace quillmark::StudioLog {

using namespace FailureTexts;

namespace {

constexpr int maximumBoxes = 16;

// ", " and one result of the box walk.
std::string result(std::string_view note) {
    return fmt::format(", {}", note);
}

std::uint64_t bigEndian(const std::uint8_t* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The result text of a walk over the top-level boxes of an MP4/MOV file.
std::string walkBoxes(const ReadOnlyFile& file, std::uint64_t fileSize) {
    std::uint64_t offset = 0;
    bool movieIndexSeen = false;
    bool mediaDataSeen = false;
    for (int box = 1;; ++box) {
        // Sixteen bytes cover the 8-byte size and type header and the 64-bit size that follows
        // when the 32-bit size is 1; a shorter read near the end still serves an ordinary header.
        const auto read = file.read(offset, 16);
        if (!read)
            return result(unreadableNote);
        const std::vector<std::uint8_t>& header = *read;
        const std::size_t got = header.size();
        if (got < 8)
            return result(truncatedNote);
        std::uint64_t boxSize = bigEndian(header.data(), 4);
        const std::string_view type(reinterpret_cast<const char*>(header.data() + 4), 4);
        if (boxSize == 1) {
            if (got < 16)
                return result(truncatedNote);
            boxSize = bigEndian(header.data() + 8, 8);
        } else if (boxSize == 0) {
            // A size of 0 means the box runs to the end of the file.
            boxSize = fileSize - offset;
        }
        if (boxSize < 8 || boxSize > fileSize - offset) // also catches an end that does not fit in 64 bits
            return result(truncatedNote);
        if (type == "moov")
            movieIndexSeen = true;
        if (type == "mdat")
            mediaDataSeen = true;
        const std::uint64_t end = offset + boxSize;
        // The walk stops after the sixteenth box or when fewer than 8 bytes remain for another
        // header: in a 100-byte file, a box ending at 96 ends the walk.
        if (box >= maximumBoxes || end + 8 > fileSize)
            break;
        offset = end;
    }
    // A movie index anywhere among the walked boxes wins over media data, whatever their order.
    if (movieIndexSeen)
        return result(movieIndexPresentNote);
    if (mediaDataSeen)
        return result(noMovieIndexNote);
    return result(unrecognizedContainerNote);
}

} // namespace

std::string fileNote(const std::filesystem::path& url) {
    std::error_code error;
    if (!std::filesystem::exists(url, error))
        return std::string(fileMissingNote);

    struct stat status {};
    // A failed stat counts as size 0 and so yields the empty-file note.
    const std::int64_t size =
        ::stat(url.c_str(), &status) == 0 ? static_cast<std::int64_t>(status.st_size) : 0;
    std::string extension = url.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    extension = lowercased(extension);

    if (size < 1)
        return fmt::format("{}, .{}", emptyFileNote, extension);
    std::string note = fmt::format("{} bytes, .{}", size, extension);
    if (extension != "mp4" && extension != "mov" && extension != "m4v")
        return note;

    const ReadOnlyFile file(url);
    if (!file.isOpen())
        return note + result(unreadableNote);
    if (size < 8)
        return note + result(unrecognizedContainerNote);
    return note + walkBoxes(file, static_cast<std::uint64_t>(size));
}

} // namespace quillmark::StudioLog
