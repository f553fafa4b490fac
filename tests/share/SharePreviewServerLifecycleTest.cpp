#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/net/ListenError.h"
#include "share/ShareComposerError.h"
#include "share/SharePreviewServerFixture.h"

namespace quillmark::test {
namespace {

SharePreviewServerOptions onPorts(std::vector<std::uint16_t> ports) {
    SharePreviewServerOptions options;
    options.ports = std::move(ports);
    return options;
}

// The local address of the socket listening on `port`, as /proc/net/tcp
// spells it (hexadecimal, in the kernel's byte order); empty when none.
std::string listeningAddress(std::uint16_t port) {
    // The table's first line is a header and is skipped.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    // Ports appear as four upper-case hex digits after a colon; for example, 8765 becomes ":223D".
    const std::string portText = fmt::format(":{:04X}", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is the kernel's listening state, so connected sockets on the same port are
        // ignored.
        if (state == "0A" && local.ends_with(portText))
            return local.substr(0, local.size() - portText.size());
    }
    return {};
}

bool threadNamed(const std::string& name) {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::string comm;
        // Each thread's comm file holds its name followed by a newline, which getline drops.
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == name)
            return true;
    }
    return false;
}

TEST_F(SharePreviewServerTest, ListensOnLoopbackOnlyBetweenStartAndStop) {
    std::vector<std::uint16_t> listed;
    for (std::uint16_t port = 8765; port <= 8775; ++port)
        listed.push_back(port);
    // The default list is the eleven ports 8765 through 8775, in order.
    EXPECT_EQ(SharePreviewServerOptions().ports, listed);

    const std::uint16_t port = freePort();
    // The root is normalized, so "stills/.." and a trailing separator collapse to the Share
    // folder.
    LoopbackSharePreviewServer preview(share / "stills" / ".." / "", onPorts({port}));
    EXPECT_EQ(preview.root(), share);
    EXPECT_EQ(preview.previewURL(), std::nullopt);

    preview.start();
    EXPECT_TRUE(threadNamed("QM share http"));
    EXPECT_EQ(preview.previewURL(), fmt::format("http://127.0.0.1:{}/", port));
    // The kernel shows the listener bound to the loopback address alone, not to every interface.
    EXPECT_EQ(listeningAddress(port), "0100007F");
    // A second start gives the port back before taking it again.
    preview.start();
    EXPECT_EQ(preview.port(), port);

    preview.stop();
    EXPECT_EQ(preview.previewURL(), std::nullopt);
    EXPECT_EQ(preview.port(), 0);
    // Once stopped, nothing listens on the port, so connecting fails and RawClient throws.
    EXPECT_THROW(RawClient{port}, std::runtime_error);
    // Stopping a stopped server leaves it stopped, with no URL.
    preview.stop();
    EXPECT_EQ(preview.previewURL(), std::nullopt);
}

TEST_F(SharePreviewServerTest, TakesTheNextPortWhenOneIsBusyAndFailsWhenAllAre) {
    const PortHolder first(freePort());
    const std::uint16_t second = freePort();
    // Another listener holds the first port, so start moves on to the second.
    LoopbackSharePreviewServer preview(share, onPorts({first.port(), second}));
    preview.start();
    EXPECT_EQ(preview.previewURL(), fmt::format("http://127.0.0.1:{}/", second));
    preview.stop();

    const PortHolder held(second);
    try {
        preview.start();
        ADD_FAILURE() << "start() listened although every port was busy";
    } catch (const net::ListenError& error) {
        // When every port is busy, start throws net::ListenError naming the last port it tried,
        // and the server is left without a URL.
        EXPECT_NE(std::string(error.what()).find(std::to_string(second)), std::string::npos) << error.what();
    }
    EXPECT_EQ(preview.previewURL(), std::nullopt);

    LoopbackSharePreviewServer noPorts(share, onPorts({}));
    // An empty port list is refused with ShareComposerError rather than a listen error.
    EXPECT_THROW(noPorts.start(), ShareComposerError);
    EXPECT_EQ(noPorts.previewURL(), std::nullopt);
}

TEST_F(SharePreviewServerTest, AStoppedServerFinishesWhatItAcceptedAndADroppedOneClosesIt) {
    started();
    const std::uint16_t port = server->port();
    // Both clients connect before the exchange below, so the server accepts them ahead of it.
    RawClient waiting(port);
    RawClient idle(port);
    // Connections are accepted in the order they came: once a later one is
    // answered, the two above are the server's.
    EXPECT_EQ(exchange(port, {"GET /robots.txt HTTP/1.1\r\n\r\n"}),
              found("text/plain; charset=utf-8", robots));

    // After stop the server no longer accepts, but it still answers a connection it already
    // accepted, even when the request arrives afterwards.
    server->stop();
    waiting.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(waiting.readToEnd(), found(html, index));

    // Destroying the server closes accepted but silent connections without an answer, so idle
    // reads an empty string.
    server.reset();
    EXPECT_EQ(idle.readToEnd(), "");
}

} // namespace
} // namespace quillmark::test
