#include "share/SharePreviewServerAnswers.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fmt/format.h>

#include "share/SharePreviewServerRequests.h"

namespace quillmark::SharePreviewAnswers {

namespace fs = std::filesystem;
namespace requests = SharePreviewRequests;

namespace {

net::LoopbackAnswer whole(std::string bytes) {
    net::LoopbackAnswer answer;
    answer.head = std::move(bytes);
    return answer;
}

// Opens `relative` for reading beneath the folder `root`, resolving every
// piece from the root's descriptor: a link swapped in after any check cannot
// lead out of the folder, since the kernel refuses ".." above it, absolute
// links and /proc's magic links while it resolves. Without blocking, so that
// a FIFO with no writer cannot hold the thread. Closed, with the cause in
// `error`, when it cannot be opened.
UniqueFd openBeneath(const fs::path& root, const fs::path& relative, int& error) {
    const UniqueFd folder(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    error = errno;
    if (!folder.isOpen())
        return UniqueFd();
    open_how how{};
    how.flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    // EAGAIN: a rename or mount raced the resolution; it is safe to try again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const long descriptor = ::syscall(SYS_openat2, folder.get(), relative.c_str(), &how, sizeof how);
        if (descriptor >= 0)
            return UniqueFd(static_cast<int>(descriptor));
        error = errno;
        if (error != EAGAIN && error != EINTR)
            break;
    }
    return UniqueFd();
}

// The failures of the server itself; any other means the name leads to no
// file inside the folder (missing, not a folder on the way, out of it, a loop).
bool isServerFailure(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENXIO:
    case EAGAIN:
    case EINTR:
    case EIO:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string foundHead(std::string_view contentType, std::uint64_t length) {
    return fmt::format("HTTP/1.1 200 OK\r\n"
                       "X-Robots-Tag: noindex, nofollow, noimageindex\r\n"
                       "Content-Type: {}\r\n"
                       "Content-Length: {}\r\n"
                       "Connection: close\r\n"
                       "\r\n",
                       contentType, length);
}

std::string notFound() {
    return "HTTP/1.1 404 Not Found\r\n"
           "X-Robots-Tag: noindex, nofollow, noimageindex\r\n"
           "Content-Type: text/plain\r\n"
           "Connection: close\r\n"
           "Content-Length: 9\r\n"
           "\r\n"
           "Not found";
}

std::string serverError() {
    return "HTTP/1.1 500 Internal Server Error\r\n"
           "X-Robots-Tag: noindex, nofollow, noimageindex\r\n"
           "Connection: close\r\n"
           "Content-Length: 0\r\n"
           "\r\n";
}

net::LoopbackAnswer response(const fs::path& root, std::string_view requestPath) {
    const auto candidate = requests::fileURL(root, requestPath);
    if (!candidate)
        return whole(notFound());
    int error = 0;
    UniqueFd file = openBeneath(root, candidate->lexically_relative(root), error);
    if (!file.isOpen())
        return whole(isServerFailure(error) ? serverError() : notFound());
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode))
        return whole(serverError());
    if (!S_ISREG(status.st_mode))
        return whole(notFound());

    net::LoopbackAnswer answer;
    answer.bodyLength = static_cast<std::uint64_t>(status.st_size);
    answer.head = foundHead(requests::contentType(*candidate), answer.bodyLength);
    answer.body = std::move(file);
    return answer;
}

std::optional<net::LoopbackAnswer> answer(const fs::path& root, std::string_view head, std::uint16_t port) {
    if (!requests::isValidUtf8(head))
        return std::nullopt;
    if (!requests::hostIsAllowed(head, port))
        return whole(notFound());
    return response(root, requests::requestPath(head));
}

} // namespace quillmark::SharePreviewAnswers
