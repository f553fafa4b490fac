#pragma once

// A scripted HTTP server on 127.0.0.1 for network tests: fixed answers by
// path (status, body, type, redirect, or held until released) to GET and
// POST, a count of requests and a copy of each request as it arrived, served
// on its own thread until the value dies.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
    std::string contentType = "application/octet-stream";
    // The answer waits until release() (or the server's end), for time-limit tests.
    bool held = false;
};

// One request as the server received it.
struct CapturedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers; // in arrival order
    // The exact bytes; a multipart form is written back from its parsed parts.
    std::string body;

    // The first value of a header, its name compared without case.
    std::optional<std::string> header(const std::string& name) const;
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
    std::vector<CapturedRequest> captured() const;

    // Lets held answers go.
    void release();

    // A loopback port on which nothing listens (bound, then closed).
    static int closedPort();

  private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    mutable std::mutex lock_;
    std::map<std::string, ScriptedAnswer> answers_;
    std::map<std::string, int> counts_;
    std::vector<CapturedRequest> captured_;
    std::mutex holdLock_;
    std::condition_variable holdChanged_;
    bool released_ = false;
    std::atomic<int> requests_{0};
    std::jthread thread_;
};

} // namespace quillmark::test
