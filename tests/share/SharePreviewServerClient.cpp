/*
 * Implements a blocking test client and port helpers over POSIX sockets on 127.0.0.1. RawClient
 * connects at construction, writes each byte string in full, can half-close, and reads until the
 * peer closes, with a poll-bounded wait before each read. exchange strings these steps together
 * for one request. freePort and PortHolder let tests pick a port nothing uses or keep one busy.
 */
#include "share/SharePreviewServerClient.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>

#include <fmt/format.h>

namespace quillmark::test {

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // htons and htonl put the port and loopback address into the network byte order that
    // sockaddr_in requires.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

RawClient::RawClient(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in address = loopback(port);
    if (!socket_.isOpen() ||
        ::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error(fmt::format("Could not connect to 127.0.0.1:{}.", port));
    const int one = 1;
    ::setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool RawClient::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
        // which would end the test process.
        const ssize_t count = ::send(socket_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero bytes or any error other than EINTR counts as the server having closed.
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

void RawClient::shutdownSending() {
    ::shutdown(socket_.get(), SHUT_WR);
}

bool RawClient::readableWithin(std::chrono::milliseconds limit) {
    pollfd entry{socket_.get(), POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(limit.count())) > 0;
}

std::optional<std::string> RawClient::readToEnd(std::chrono::milliseconds limit) {
    std::string received;
    std::array<char, 65536> chunk{};
    for (;;) {
        // The limit applies to each wait, not to the whole read; a timeout throws away whatever
        // has arrived so far.
        if (!readableWithin(limit))
            return std::nullopt;
        const ssize_t count = ::recv(socket_.get(), chunk.data(), chunk.size(), 0);
        if (count < 0 && errno == EINTR)
            continue;
        // A reset by the server counts as its close, and the bytes received before it are
        // returned.
        if (count < 0 && errno == ECONNRESET)
            return received;
        if (count <= 0)
            return received;
        received.append(chunk.data(), static_cast<std::size_t>(count));
    }
}

std::optional<std::string> exchange(std::uint16_t port, const std::vector<std::string>& segments,
                                    bool halfClose) {
    RawClient client(port);
    // Send results are ignored; a server that closes early shows up in what readToEnd returns.
    for (const std::string& segment : segments)
        client.send(segment);
    if (halfClose)
        client.shutdownSending();
    return client.readToEnd();
}

std::uint16_t freePort() {
    UniqueFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // Binding port 0 lets the kernel choose a free port, which getsockname then reports; the probe
    // is released when it goes out of scope, so another process may still take the port.
    if (::bind(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("Could not find a free loopback port.");
    return ntohs(address.sin_port);
}

PortHolder::PortHolder(std::uint16_t port)
    : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port_(port) {
    const sockaddr_in address = loopback(port);
    // A bound, listening socket on this port makes the server's own bind there fail; a backlog of
    // 1 is enough.
    if (::bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_.get(), 1) != 0)
        throw std::runtime_error(fmt::format("Could not hold the loopback port {}.", port));
}

} // namespace quillmark::test
