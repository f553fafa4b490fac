/*
 * Reads a file forward through one reusable byte window. fill reloads the window at the current
 * position whenever a request is not wholly covered. peek serves spans from it without moving the
 * position, and readExactly and readVint build on peek and then advance the position. setPosition
 * only moves the position, and the next fill decides whether the window still covers it. The size
 * measured at construction bounds every window load and the check in readExactly.
 */
#include "ingest/ByteSource.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "ingest/Ebml.h"
#include "ingest/MatroskaFailure.h"

namespace quillmark {

namespace {

// The errno value is wrapped in the generic category, so the exception carries both the path and
// the system's message.
[[noreturn]] void throwFileError(const char* what, const std::filesystem::path& url, int error) {
    throw std::filesystem::filesystem_error(what, url, std::error_code(error, std::generic_category()));
}

} // namespace

ByteSource::ByteSource(const std::filesystem::path& url) : url_(url) {
    handle_.reset(::open(url.c_str(), O_RDONLY | O_CLOEXEC));
    if (!handle_.isOpen())
        throwFileError("Cannot open the file", url, errno);
    // The second seek puts the offset back at 0; later reads use pread with explicit offsets
    // anyway.
    const off_t end = ::lseek(handle_.get(), 0, SEEK_END);
    if (end < 0 || ::lseek(handle_.get(), 0, SEEK_SET) < 0)
        throwFileError("Cannot measure the file", url, errno); // the member closes the file
    count_ = static_cast<std::uint64_t>(end);
}

void ByteSource::fill(std::size_t n) {
    // The window is kept when it starts at or before the position and reaches n bytes past it. For
    // example, a window at 0 holding 1048576 bytes serves position 1000 with n 4 without a read.
    if (windowStart_ + window_.size() >= position_ + n && windowStart_ <= position_)
        return;
    // Never ask for more than the file holds, so a huge declared size costs no memory.
    const std::uint64_t left = position_ < count_ ? count_ - position_ : 0;
    // At least windowBytes are loaded so that small sequential reads share one read, but never
    // more than remains. For example, n 16 with 10 bytes left loads 10.
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(std::max(n, windowBytes), left));
    window_.clear();
    // Releases the previous buffer before the new size is allocated.
    window_.shrink_to_fit();
    window_.resize(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t read =
            ::pread(handle_.get(), window_.data() + got, wanted - got, static_cast<off_t>(position_ + got));
        // EINTR is retried. Any other error empties the window at the position before throwing, so
        // stale bytes are never served afterwards.
        if (read < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            window_.clear();
            windowStart_ = position_;
            throwFileError("Cannot read the file", url_, error);
        }
        // Zero means the file ended earlier than measured; the window keeps whatever arrived.
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    window_.resize(got);
    windowStart_ = position_;
}

std::span<const std::uint8_t> ByteSource::peek(std::size_t n) {
    fill(n);
    // fill leaves windowStart_ at or before position_, so the offset is never negative. At or past
    // the end, the window is empty and so is the span.
    const std::uint64_t offset = position_ - windowStart_;
    if (offset >= window_.size())
        return {};
    const std::size_t available = window_.size() - static_cast<std::size_t>(offset);
    return std::span<const std::uint8_t>(window_).subspan(static_cast<std::size_t>(offset),
                                                          std::min(n, available));
}

std::vector<std::uint8_t> ByteSource::readExactly(std::size_t n) {
    if (n == 0)
        return {};
    // Checking against the measured size first means a huge n fails without loading anything. The
    // second check catches a file that turned out shorter.
    if (position_ > count_ || n > count_ - position_)
        throw MatroskaAccess::Failure::unreadable();
    const auto bytes = peek(n);
    if (bytes.size() < n)
        throw MatroskaAccess::Failure::unreadable();
    std::vector<std::uint8_t> result(bytes.begin(), bytes.end());
    position_ += n;
    return result;
}

std::optional<VintValue> ByteSource::readVint(bool stripMarker) {
    const auto first = peek(1);
    if (first.empty())
        return std::nullopt;
    // The first byte fixes the integer's length. The second peek asks for all of it, and
    // readVintAt gives none when fewer bytes came back.
    const int length = vintLength(first[0]);
    const auto bytes = peek(static_cast<std::size_t>(length));
    const auto read = readVintAt(bytes, 0, stripMarker);
    if (!read)
        return std::nullopt;
    position_ += static_cast<std::uint64_t>(read->length);
    return VintValue{read->value, read->length};
}

void ByteSource::setPosition(std::uint64_t position) {
    position_ = position;
}

} // namespace quillmark
