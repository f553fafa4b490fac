/*
 * Reads or copies pack pictures through POSIX descriptors so that only regular files are touched.
 * Both entry points open the source with openRegularFile and then stream it in 64 KiB chunks
 * through readAll into a sink: a string for readRegularFile, a newly created file for
 * copyRegularFile. Each failure is thrown as std::filesystem::filesystem_error carrying the errno
 * and the path involved.
 */
#include "share/ShareFileCopy.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/foundation/UniqueFd.h"

namespace quillmark::ShareComposer {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Opened without following a final link and without waiting on a FIFO, then
// checked to be a regular file.
UniqueFd openRegularFile(const fs::path& path) {
    // O_NOFOLLOW makes the open fail on a link in the last path component, and O_NONBLOCK keeps a
    // FIFO from blocking the open before the type check below can refuse it.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        fail("The picture could not be opened", path, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        fail("The picture could not be read", path, errno);
    if (!S_ISREG(status.st_mode))
        fail("The picture is not a regular file", path, EINVAL);
    // Regular files never block; reads go back to the ordinary mode.
    ::fcntl(file.get(), F_SETFL, 0);
    return file;
}

template <class Sink> void readAll(const UniqueFd& file, const fs::path& path, Sink&& sink) {
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        // A zero count is end of file; an interrupted read is retried, and any other error throws.
        if (count == 0)
            return;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            fail("The picture could not be read", path, errno);
        }
        // Only the first count bytes of the buffer are valid, and a chunk may be shorter than the
        // buffer before end of file.
        sink(buffer.data(), static_cast<std::size_t>(count));
    }
}

} // namespace

std::string readRegularFile(const fs::path& path) {
    const UniqueFd file = openRegularFile(path);
    std::string bytes;
    readAll(file, path, [&](const char* data, std::size_t count) { bytes.append(data, count); });
    return bytes;
}

void copyRegularFile(const fs::path& from, const fs::path& to) {
    const UniqueFd source = openRegularFile(from);
    // O_EXCL with O_CREAT fails if anything, including a link, already exists at the target, so an
    // existing file is never overwritten or followed.
    UniqueFd target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (target.get() < 0)
        fail("The picture copy could not be created", to, errno);
    readAll(source, from, [&](const char* data, std::size_t count) {
        // write may take only part of the chunk, so the loop moves past what was written until the
        // chunk is done; EINTR retries the same bytes.
        while (count > 0) {
            const ssize_t written = ::write(target.get(), data, count);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                fail("The picture copy could not be written", to, errno);
            }
            data += written;
            count -= static_cast<std::size_t>(written);
        }
    });
    // The close result is checked because a write error can first be reported at close.
    if (target.close() != 0)
        fail("The picture copy could not be written", to, errno);
}

} // namespace quillmark::ShareComposer
