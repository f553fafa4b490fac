#pragma once

// A scripted HTTP server on 127.0.0.1 for download tests: fixed answers by
// path (status, body, redirect), a count of requests, served on its own
// thread until the value dies.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace quillmark::test {

struct ScriptedAnswer {
    ScriptedAnswer(int status = 200, std::string body = {}, std::string location = {})
        : status(status), body(std::move(body)), location(std::move(location)) {}

    int status;
    std::string body;
    std::string location; // sent as Location when not empty
};

class LocalHttpServer {
  public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Any other path answers 404.
    void answer(const std::string& path, ScriptedAnswer answer);
    // "http://127.0.0.1:<port><path>"
    std::string address(const std::string& path) const;
    int requests() const { return requests_.load(); }
    int requests(const std::string& path) const;

    // A loopback port on which nothing listens (bound, then closed).
    static int closedPort();

  private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    mutable std::mutex lock_;
    std::map<std::string, ScriptedAnswer> answers_;
    std::map<std::string, int> counts_;
    std::atomic<int> requests_{0};
    std::jthread thread_;
};

} // namespace quillmark::test
