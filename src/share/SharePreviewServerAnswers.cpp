#include "share/SharePreviewServerAnswers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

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
    std::error_code error;
    const fs::path realRoot = fs::canonical(root, error);
    if (error)
        return whole(notFound());
    const auto real = requests::servedPath(realRoot, *candidate);
    if (!real)
        return whole(notFound());

    // Without blocking, so that a FIFO with no writer cannot hold the thread.
    UniqueFd file(::open(real->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.isOpen())
        return whole(errno == ENOENT ? notFound() : serverError());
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
