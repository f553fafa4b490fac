/*
 * Whole-file helpers built on POSIX calls. An atomic save writes a uniquely named temporary file,
 * flushes it, renames it over the target and then flushes the folder. The other helpers read a
 * whole file in binary, find the first free numbered name in a folder, and move a file without
 * replacing one. Every failure other than a taken name becomes a FileOperationError. Its sentence
 * names only the file's last path part and, for system calls, the errno text.
 */
#include "platform/foundation/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/foundation/UniqueFd.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) { return std::strerror(error); }

// The error number arrives as a value the caller saved, because the close and unlink calls made
// while cleaning up may overwrite errno.
[[noreturn]] void failWrite(const fs::path& destination, int error) {
    throw FileOperationError(fmt::format("Quillmark could not save \"{}\" ({}).",
                                         destination.filename().string(), errnoText(error)));
}

// Flushing the folder makes the rename itself durable. A folder that cannot be opened is skipped
// without error, and an empty parent (a bare file name) means the current folder.
void syncFolder(const fs::path& folder) {
    const UniqueFd descriptor(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.isOpen())
        ::fsync(descriptor.get());
}

} // namespace

void writeFileAtomically(const fs::path& destination, std::string_view contents, const fs::path& temporary) {
    // The default temporary sits beside the destination, named after it plus ".tmp-" and
    // Uuid::random() text, so the later rename stays on one file system.
    const fs::path temporaryPath =
        temporary.empty() ? fs::path(destination.string() + ".tmp-" + Uuid::random().toString()) : temporary;
    UniqueFd descriptor(::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!descriptor.isOpen())
        failWrite(destination, errno);

    const char* data = contents.data();
    std::size_t remaining = contents.size();
    // write may take fewer bytes than asked, so the loop advances by what was written; EINTR
    // retries the same chunk.
    while (remaining > 0) {
        const ssize_t written = ::write(descriptor.get(), data, remaining);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // The file is closed before it is removed, so no descriptor stays open on the deleted
            // temporary.
            descriptor.reset();
            ::unlink(temporaryPath.c_str());
            failWrite(destination, error);
        }
        data += written;
        remaining -= static_cast<std::size_t>(written);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the
    // destination name on an empty or partial file.
    if (::fsync(descriptor.get()) != 0 || descriptor.close() != 0) {
        const int error = errno;
        ::unlink(temporaryPath.c_str());
        failWrite(destination, error);
    }
    if (::rename(temporaryPath.c_str(), destination.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporaryPath.c_str());
        failWrite(destination, error);
    }
    syncFolder(destination.parent_path());
}

std::string readFileContents(const fs::path& path) {
    // Binary mode keeps line endings byte for byte; an empty file gives an empty string.
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw FileOperationError(fmt::format("Quillmark could not read \"{}\".", path.filename().string()));
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    // Only bad() counts as a read failure, because inserting an empty buffer sets failbit on the
    // output stream, not on this one.
    if (stream.bad())
        throw FileOperationError(fmt::format("Quillmark could not read \"{}\".", path.filename().string()));
    return buffer.str();
}

fs::path uniqueDestination(const fs::path& folder, std::string_view stem, std::string_view extension) {
    const auto name = [&](int counter) {
        std::string text(stem);
        if (counter > 1)
            text += fmt::format("-{}", counter);
        if (!extension.empty())
            text += fmt::format(".{}", extension);
        return folder / text;
    };
    // The counter starts at 1, which is the plain stem, so the first numbered name tried is "-2".
    // symlink_status does not follow links, so a dangling link still counts as taken.
    for (int counter = 1;; ++counter) {
        fs::path candidate = name(counter);
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EEXIST is the one failure reported as false; everything else throws.
    if (errno == EEXIST)
        return false;
    throw FileOperationError(fmt::format("Quillmark could not move \"{}\" to \"{}\" ({}).", from.filename().string(),
                                         to.filename().string(), errnoText(errno)));
}

} // namespace quillmark
