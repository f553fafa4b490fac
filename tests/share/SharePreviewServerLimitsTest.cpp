#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/system/ChildProcess.h"
#include "share/SharePreviewServerFixture.h"

namespace quillmark::test {
namespace {

using namespace std::chrono_literals;

const std::string text = "text/plain; charset=utf-8";

TEST_F(SharePreviewServerTest, SlowClientsAreClosedAtTheirLimitWhileOthersAreAnswered) {
    net::LoopbackLimits limits;
    limits.headTime = 500ms;
    started(limits);
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<RawClient>(server->port()));
        slow.back()->send("G");
    }
    for (const char* byte : {"E", "T", " ", "/"}) {
        EXPECT_EQ(exchange(server->port(), {"GET /robots.txt HTTP/1.1\r\n\r\n"}), found(text, robots));
        for (auto& client : slow)
            client->send(byte); // fails once the server has closed it
    }
    for (auto& client : slow)
        EXPECT_EQ(client->readToEnd(), ""); // closed without an answer
}

TEST_F(SharePreviewServerTest, ConnectionsOverTheLimitWaitForAFreePlace) {
    // Both places hold an answer that is being sent (a sparse 4 GiB picture
    // nobody reads), so no connection can give way to the third.
    const fs::path big = share / "stills" / "big.png";
    writeShareFile(big, "");
    fs::resize_file(big, std::uint64_t{4} << 30);
    net::LoopbackLimits limits;
    limits.maxConnections = 2;
    started(limits);
    RawClient first(server->port());
    first.send("GET /stills/big.png HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(first.readableWithin(20s)) << "its answer has begun";
    RawClient second(server->port());
    second.send("GET /stills/big.png HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(second.readableWithin(20s));
    RawClient third(server->port());
    third.send("GET /robots.txt HTTP/1.1\r\n\r\n");
    EXPECT_FALSE(third.readableWithin(200ms));
    first.close();
    EXPECT_EQ(third.readToEnd(), found(text, robots));
    second.close();
    EXPECT_EQ(exchange(server->port(), {"GET / HTTP/1.1\r\n\r\n"}), found(html, index));
}

TEST_F(SharePreviewServerTest, IdleConnectionsGiveWayToARealRequest) {
    // A head time no test waits for: a request that had to wait for the idle
    // connections' limit would never be answered here.
    net::LoopbackLimits limits;
    limits.headTime = std::chrono::hours(1);
    started(limits);
    const int places = limits.maxConnections;
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 300; ++i) {
        idle.push_back(std::make_unique<RawClient>(server->port()));
        if (i == 0)
            idle.back()->send("GET /robots.txt HTTP/1.1\r\n"); // a head begun, never ended
    }
    EXPECT_EQ(exchange(server->port(), {"GET /robots.txt HTTP/1.1\r\n\r\n"}), found(text, robots));

    // The oldest gave way, one per connection over the limit; the newest
    // still hold their places and are answered when they ask.
    const std::size_t dropped = idle.size() + 1 - static_cast<std::size_t>(places);
    for (std::size_t i = 0; i < idle.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < dropped) {
            EXPECT_EQ(idle[i]->readToEnd(), "");
        } else {
            idle[i]->send("GET / HTTP/1.1\r\n\r\n");
            EXPECT_EQ(idle[i]->readToEnd(), found(html, index));
        }
    }
}

TEST_F(SharePreviewServerTest, AnAnswerThatIsNotReadIsCutOffAtItsLimit) {
    // A sparse 4 GiB picture: far more than the socket buffers hold.
    const fs::path big = share / "stills" / "big.png";
    writeShareFile(big, "");
    fs::resize_file(big, std::uint64_t{4} << 30);
    net::LoopbackLimits limits;
    limits.answerTime = 300ms;
    limits.maxConnections = 1;
    started(limits);

    RawClient reader(server->port());
    reader.send("GET /stills/big.png HTTP/1.1\r\n\r\n");
    // Its answer has begun, so the place is held by an answer, not by an
    // idle connection that a newcomer would push out.
    ASSERT_TRUE(reader.readableWithin(20s));
    // With one place only, the next request is answered once the unread
    // answer's connection was closed at its limit.
    EXPECT_EQ(exchange(server->port(), {"GET /robots.txt HTTP/1.1\r\n\r\n"}), found(text, robots));
    const auto received = reader.readToEnd();
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_LT(received->size(), std::uint64_t{4} << 30);
}

// Peak resident memory of this process since the last reset, in KiB.
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return -1;
}

// wrk's report of one run against `address`.
std::string wrk(const std::string& address, const fs::path& report) {
    const int output = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ChildProcess::Options options;
    options.executable = "/usr/bin/wrk";
    options.arguments = {"-t", "2", "-c", "50", "-d", "2s", address};
    options.standardOutput = output;
    options.standardError = output;
    ChildProcess run(options);
    const ChildExit exit = run.wait();
    ::close(output);
    EXPECT_TRUE(exit.succeeded()) << exit.status;
    std::ifstream file(report);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr long residentBoundKiB = 128 * 1024;
#else
constexpr long residentBoundKiB = 32 * 1024;
#endif

TEST_F(SharePreviewServerTest, UnderLoadEveryRequestIsAnsweredInBoundedMemory) {
    if (!fs::exists("/usr/bin/wrk"))
        GTEST_SKIP() << "wrk is not installed (Debian package wrk).";
    std::string megabyte(1 << 20, 'x');
    writeShareFile(share / "stills" / "proof.jpg", megabyte);
    started();
    // Reset the peak to what is resident now (the kernel's clear_refs 5).
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = residentKiB();
    for (const char* path : {"/index.html", "/stills/proof.jpg"}) {
        const std::string report =
            wrk(fmt::format("http://127.0.0.1:{}{}", server->port(), path), temp.path() / "wrk.txt");
        EXPECT_NE(report.find("requests in"), std::string::npos) << report;
        EXPECT_EQ(report.find("Socket errors"), std::string::npos) << report;
        EXPECT_EQ(report.find("Non-2xx"), std::string::npos) << report;
    }
    // Bodies go out through bounded buffers: fifty connections each holding
    // the whole megabyte would pass this. AddressSanitizer's allocator keeps
    // freed memory in quarantine and pads every block (95 MB was seen for
    // this load), so its build gets a looser bound of its own.
    EXPECT_LT(peakResidentKiB() - before, residentBoundKiB);
}

} // namespace
} // namespace quillmark::test
