#include "support/LocalHttpServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include <httplib.h>

namespace quillmark::test {

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        ++requests_;
        std::lock_guard lock(lock_);
        ++counts_[request.path];
        const auto found = answers_.find(request.path);
        if (found == answers_.end()) {
            response.status = 404;
            response.set_content("not here", "text/plain");
            return;
        }
        response.status = found->second.status;
        if (!found->second.location.empty())
            response.set_header("Location", found->second.location);
        response.set_content(found->second.body, "application/octet-stream");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("The test server could not listen on 127.0.0.1.");
    // The socket already listens, so requests queue until the loop accepts them.
    thread_ = std::jthread([this] { server_->listen_after_bind(); });
}

LocalHttpServer::~LocalHttpServer() {
    // A stop before the loop has started would be lost, so it waits for the
    // loop first (a moment at most: the thread was started with the value).
    while (!server_->is_running())
        std::this_thread::yield();
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

void LocalHttpServer::answer(const std::string& path, ScriptedAnswer answer) {
    std::lock_guard lock(lock_);
    answers_[path] = std::move(answer);
}

std::string LocalHttpServer::address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LocalHttpServer::requests(const std::string& path) const {
    std::lock_guard lock(lock_);
    const auto found = counts_.find(path);
    return found == counts_.end() ? 0 : found->second;
}

int LocalHttpServer::closedPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

} // namespace quillmark::test
