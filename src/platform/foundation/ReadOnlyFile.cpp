/*
 * Wraps one read-only descriptor. size asks fstat about the open descriptor, and read fills a
 * buffer with positioned reads that leave no shared file offset to move.
 */
#include "platform/foundation/ReadOnlyFile.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark {

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
    : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

std::optional<std::uint64_t> ReadOnlyFile::size() const {
    struct stat status {};
    if (!descriptor_.isOpen() || ::fstat(descriptor_.get(), &status) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::optional<std::vector<std::uint8_t>> ReadOnlyFile::read(std::uint64_t offset, std::size_t count) const {
    // An offset beyond off_t's range could not be cast without turning negative, so it is refused.
    if (!descriptor_.isOpen() || offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    std::size_t got = 0;
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped. EINTR
    // retries, and 0 marks the end of the file: reading 20 bytes at 90 in a 100-byte file yields
    // 10.
    while (got < count) {
        const ssize_t n =
            ::pread(descriptor_.get(), bytes.data() + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace quillmark
