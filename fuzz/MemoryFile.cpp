/*
 * Keeps one in-memory file for the whole process; each call empties it and writes the input again,
 * so readers that want a path see exactly the current bytes.
 */
#include "MemoryFile.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace quillmark::fuzz {

std::filesystem::path memoryFile(const std::uint8_t* data, std::size_t size) {
    // Created once, so every call reuses this descriptor and returns the same path.
    static const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (::ftruncate(fd, 0) != 0)
        std::abort();
    std::size_t written = 0;
    while (written < size) {
        // A short write resumes at the next offset until all bytes are in.
        const ssize_t n = ::pwrite(fd, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0)
            std::abort();
        written += static_cast<std::size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace quillmark::fuzz
