/*
 * Runs a cpp-httplib server on a loopback port in a background thread. It answers each path from a
 * table of scripted answers and records every request under a mutex. GET and POST routes both lead
 * into one handler, which counts the path, copies the method, path, headers and body, and picks
 * the scripted answer or a 404. An answer can be held until release(), which the destructor also
 * calls before stopping the server.
 */
#include "support/LocalHttpServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <httplib.h>

namespace quillmark::test {

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {
    const auto handle = [this](const httplib::Request& request, httplib::Response& response,
                               std::string body) {
        ++requests_;
        // Paths with no scripted answer get a plain-text 404.
        ScriptedAnswer answer(404, "not here");
        answer.contentType = "text/plain";
        {
            std::lock_guard lock(lock_);
            ++counts_[request.path];
            CapturedRequest copy{request.method, request.path, {}, std::move(body)};
            for (const auto& [name, value] : request.headers)
                copy.headers.emplace_back(name, value);
            captured_.push_back(std::move(copy));
            // The answer is copied under the lock, so a later answer() call cannot change a
            // response already chosen.
            if (const auto found = answers_.find(request.path); found != answers_.end())
                answer = found->second;
        }
        // A held answer waits outside the data lock, so other requests and the test's reads go on
        // meanwhile; released_ is never reset, so after release() every held answer goes through
        // at once.
        if (answer.held) {
            std::unique_lock lock(holdLock_);
            holdChanged_.wait(lock, [this] { return released_; });
        }
        response.status = answer.status;
        if (!answer.location.empty())
            response.set_header("Location", answer.location);
        response.set_content(answer.body, answer.contentType.c_str());
    };
    server_->Get(R"(/.*)", [handle](const httplib::Request& request, httplib::Response& response) {
        // GET bodies are passed on as received.
        handle(request, response, request.body);
    });
    // cpp-httplib always parses a form, so a form's body is written back from
    // its parts in the standard layout; any other body is kept as it came.
    server_->Post(R"(/.*)", [handle](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& reader) {
        std::string body;
        if (request.is_multipart_form_data()) {
            const std::string type = request.get_header_value("Content-Type");
            const std::string boundary = type.substr(type.find("boundary=") + 9);
            bool inPart = false;
            reader(
                [&](const httplib::MultipartFormData& part) {
                    // Each part opens with a boundary line, preceded by CRLF after the first part,
                    // then its disposition and type headers and a blank line; the second callback
                    // appends the part's content.
                    body += (inPart ? "\r\n--" : "--") + boundary + "\r\n";
                    body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
                    if (!part.filename.empty())
                        body += "; filename=\"" + part.filename + "\"";
                    body += "\r\n";
                    if (!part.content_type.empty())
                        body += "Content-Type: " + part.content_type + "\r\n";
                    body += "\r\n";
                    inPart = true;
                    return true;
                },
                [&body](const char* data, std::size_t length) {
                    body.append(data, length);
                    return true;
                });
            // The closing boundary ends with "--"; with no parts, the body is only that line.
            body += (inPart ? "\r\n--" : "--") + boundary + "--\r\n";
        } else {
            reader([&body](const char* data, std::size_t length) {
                body.append(data, length);
                return true;
            });
        }
        handle(request, response, std::move(body));
    });
    // A port of zero or below means binding failed.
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
    // Held requests are released first so their handlers can return before the server is stopped
    // and its thread joined.
    release();
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

void LocalHttpServer::answer(const std::string& path, ScriptedAnswer answer) {
    std::lock_guard lock(lock_);
    // Answers are keyed by exact path; setting one again replaces the old one.
    answers_[path] = std::move(answer);
}

std::string LocalHttpServer::address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LocalHttpServer::requests(const std::string& path) const {
    std::lock_guard lock(lock_);
    const auto found = counts_.find(path);
    // Paths that were never requested count as zero.
    return found == counts_.end() ? 0 : found->second;
}

std::vector<CapturedRequest> LocalHttpServer::captured() const {
    std::lock_guard lock(lock_);
    // Returns a copy, so the test can read it while the server goes on appending.
    return captured_;
}

void LocalHttpServer::release() {
    {
        std::lock_guard lock(holdLock_);
        released_ = true;
    }
    holdChanged_.notify_all();
}

std::optional<std::string> CapturedRequest::header(const std::string& name) const {
    // Header names are compared case-insensitively in ASCII, and when several headers share a name
    // the first one wins.
    for (const auto& [key, value] : headers)
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return value;
    return std::nullopt;
}

int LocalHttpServer::closedPort() {
    // Binds an ephemeral loopback port, reads which port the system chose, then closes the socket,
    // so that number has no listener right afterwards.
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
